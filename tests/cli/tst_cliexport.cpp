/*
 * Drives the shopcsv-cli export and export-dir commands against a small fixture store. Each test
 * checks the exit status, stdout, stderr and the files left on disk. Shop builds the category tree
 * once per test, and Shop::run passes a command line to runCommandLine on that store's home.
 * wholeBinary instead starts the built program with QProcess. initTestCase_data supplies global
 * rows from test::addEngines, so Qt Test runs every test function once per row. init runs
 * SKIP_WITHOUT_ENGINE before each case.
 */
#include "CliRunner.h"
#include "support/ExportShop.h"
#include "support/TestEngine.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace shopcsv;
using namespace Qt::StringLiterals;

using test::CliRun;
using test::filesBelow;
using test::readAll;
using test::runCommandLine;

namespace {

// A store with N > S and M, one common item each (picture a, description d.htm), and E without items.
struct Shop : test::ExportShop
{
    // Category ids returned by category() in the constructor. They reach the command line as
    // decimal text through id().
    qint64 n = 0;
    qint64 s = 0;
    qint64 m = 0;
    qint64 e = 0;

    Shop()
    {
        n = category(u"N"_s);
        // n is passed as the second argument, and the tests treat S as N's sub-category:
        // export-dir writes it as N/S.csv, and --range sub selects it alone.
        s = category(u"S"_s, n);
        m = category(u"M"_s);
        // exportFailures expects exporting E to fail with nothing to export.
        e = category(u"E"_s, 0, false);
    }

    // Every run of one Shop goes to the same store home, so a test can run several commands
    // against one fixture.
    CliRun run(const QStringList &args) const { return runCommandLine(store.home, args); }
};

QString id(qint64 value)
{
    return QString::number(value);
}

} // namespace

class TestCliExport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }
    void init() { SKIP_WITHOUT_ENGINE(); }
    void exportFile_data();
    void exportFile();
    void existingFile_data();
    void existingFile();
    void exportFailures();
    void exportDir();
    void exportDirExisting();
    void usageErrors_data();
    void usageErrors();
    void wholeBinary();
};

void TestCliExport::exportFile_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("files");

    // With no --pictures option, taobao4 writes the picture into images beside the csv. In the
    // next row, taobao5 with --pictures same puts it in shop/, the folder named like the file.
    QTest::newRow("taobao 4, pictures into images")
        << QStringList { u"--format"_s, u"taobao4"_s } << QStringList { u"images/a.tbi"_s, u"shop.csv"_s };
    QTest::newRow("taobao 5, pictures named like the file") << QStringList { u"--format"_s, u"taobao5"_s,
        u"--pictures"_s, u"same"_s } << QStringList { u"shop.csv"_s, u"shop/a.tbi"_s };
    // paipai is given --pictures images but still writes shop/, together with the description file
    // d.htm.
    QTest::newRow("paipai forces the named folder") << QStringList { u"--format"_s, u"paipai"_s, u"--pictures"_s,
        u"images"_s } << QStringList { u"shop.csv"_s, u"shop/a.jpg"_s, u"shop/d.htm"_s };
    // --no-pictures drops a.tbi, and --desc-files adds d.htm in shop/.
    QTest::newRow("common, description files, no pictures") << QStringList { u"--format"_s, u"common"_s,
        u"--desc-files"_s, u"--no-pictures"_s } << QStringList { u"shop.csv"_s, u"shop/d.htm"_s };
}

void TestCliExport::exportFile()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, files);

    Shop shop;
    QVERIFY(QDir().mkpath(shop.path(u"out"_s)));
    // A relative name without ".csv": the file is named in full and absolute.
    const QString before = QDir::currentPath();
    QDir::setCurrent(shop.path(u"out"_s));
    const CliRun r = shop.run(QStringList { u"export"_s, u"shop"_s, u"--category"_s, id(shop.n) } + options);
    // The directory is restored before any QCOMPARE: a failing compare returns from the function,
    // which would leave the process in out/ for the next case.
    QDir::setCurrent(before);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // stdout carries only the absolute target. For the argument shop, run from out, it is
    // out/shop.csv.
    QCOMPARE(r.out, shop.path(u"out/shop.csv"_s) + u"\n"_s);
    QCOMPARE(filesBelow(shop.path(u"out"_s)), files);
}

void TestCliExport::existingFile_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<int>("status");
    // The last column is the expected file content after the run: o for the old bytes, m for
    // merged, n for new.
    QTest::addColumn<QString>("after"); // o old, m merged, n new
    QTest::newRow("no flag") << u""_s << 1 << u"o"_s;
    QTest::newRow("overwrite") << u"--overwrite"_s << 0 << u"n"_s;
    QTest::newRow("merge") << u"--merge"_s << 0 << u"m"_s;
}

void TestCliExport::existingFile()
{
    QFETCH(QString, flag);
    QFETCH(int, status);
    QFETCH(QString, after);

    Shop shop;
    const QString path = shop.path(u"out/n.csv"_s);
    // The old content is written through Utf16File, so a merge appends to a file that is already
    // in that encoding.
    shop.store.home.writeFile(u"out/n.csv"_s, test::Utf16File(u"old\r\n"_s));
    const QByteArray old = readAll(path);
    QStringList args { u"export"_s, path, u"--format"_s, u"common"_s, u"--category"_s, id(shop.n) };
    if (!flag.isEmpty())
        args << flag;
    const CliRun r = shop.run(args);
    QCOMPARE(r.status, status);
    const QByteArray bytes = readAll(path);
    if (after == u"o") {
        QCOMPARE(bytes, old);
        // The refusal names the file and points to --overwrite.
        QVERIFY(r.err.contains(path));
        QVERIFY(r.err.contains(u"--overwrite"_s));
    } else if (after == u"m") {
        // The merged file is the old bytes followed directly by the row "N", with no caption row
        // between. mid(2) drops the two leading bytes that Utf16File adds, so no second mark
        // appears in the middle.
        QVERIFY(bytes.startsWith(QByteArray(old + test::Utf16File(u"\"N\""_s).mid(2))));
    } else {
        // A replaced file starts over with the caption row of the common format.
        QVERIFY(bytes.startsWith(test::Utf16File(u"商品名称"_s)));
    }
}

void TestCliExport::exportFailures()
{
    Shop shop;
    const QString path = shop.path(u"out/e.csv"_s);
    // E has no items. The run gives status 1 and the fixed message, writes nothing on stdout and
    // creates no file.
    CliRun r = shop.run({ u"export"_s, path, u"--format"_s, u"taobao4"_s, u"--category"_s, id(shop.e) });
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, u"导出失败，原因：没有数据可以导出，请重新选择！\n"_s);
    QCOMPARE(r.out, QString());
    QVERIFY(!QFileInfo::exists(path));

    // An id that matches no category also gives status 1, and the message repeats the id.
    r = shop.run({ u"export"_s, path, u"--format"_s, u"taobao4"_s, u"--category"_s, u"999"_s });
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.contains(u"999"_s));

    // Every category (0) in every format: the categories without the format's
    // rows get them from their common rows first, so no item is left out.
    for (const QString &format : { u"paipai"_s, u"taobao4"_s, u"taobao5"_s, u"common"_s }) {
        // --overwrite is needed because every pass writes the same path.
        r = shop.run({ u"export"_s, path, u"--format"_s, format, u"--category"_s, u"0"_s, u"--no-pictures"_s,
            u"--overwrite"_s });
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        const QByteArray bytes = readAll(path);
        QCOMPARE(bytes.count(test::Utf16File(u"\r\n"_s).mid(2)), 4); // the caption line and N, S, M
        for (const QString &name : { u"N"_s, u"S"_s, u"M"_s })
            QVERIFY(bytes.contains(test::Utf16File(u"\""_s + name + u"\""_s).mid(2)));
    }
}

void TestCliExport::exportDir()
{
    Shop shop;
    const CliRun r = shop.run(
        { u"export-dir"_s, shop.path(u"F"_s), u"--format"_s, u"taobao4"_s, u"--category"_s, id(shop.n), u"--category"_s,
            id(shop.m), u"--category"_s, id(shop.s), u"--suffix"_s, u"_sub"_s, u"--pictures"_s, u"images"_s });
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // The counts add up to 3, which is every category listed.
    QCOMPARE(r.out, u"written 3, skipped 0, failed 0\n"_s);
    QCOMPARE(filesBelow(shop.path(u"F"_s)),
        (QStringList { u"M.csv"_s, u"N.csv"_s, u"N/S.csv"_s, u"N/images/a.tbi"_s, u"images/a.tbi"_s }));

    // All categories, sub-categories only, pictures off.
    const CliRun all = shop.run({ u"export-dir"_s, shop.path(u"G"_s), u"--format"_s, u"paipai"_s, u"--category"_s,
        u"0"_s, u"--range"_s, u"sub"_s, u"--no-pictures"_s });
    QCOMPARE(all.status, 0);
    // --range sub keeps only S. paipai still writes the description file N/S/d.htm, next to
    // N/S.csv in the folder named like it, although pictures are off.
    QCOMPARE(filesBelow(shop.path(u"G"_s)), (QStringList { u"N/S.csv"_s, u"N/S/d.htm"_s }));
}

void TestCliExport::exportDirExisting()
{
    Shop shop;
    // M.csv exists before the run, holding plain bytes.
    shop.store.home.writeFile(u"F/M.csv"_s, "old");
    const QStringList args { u"export-dir"_s, shop.path(u"F"_s), u"--format"_s, u"common"_s, u"--category"_s,
        id(shop.n), u"--category"_s, id(shop.m), u"--range"_s, u"main"_s };
    CliRun r = shop.run(args);
    // Without --existing, the clash fails the run with status 1 before anything is written. M.csv
    // is the only file, and N.csv is missing too.
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.contains(shop.path(u"F/M.csv"_s)));
    QCOMPARE(filesBelow(shop.path(u"F"_s)), QStringList { u"M.csv"_s });

    // With --existing skip, M keeps its bytes and N is written, which gives the counts 1 and 1.
    r = shop.run(args + QStringList { u"--existing"_s, u"skip"_s });
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, u"written 1, skipped 1, failed 0\n"_s);
    QCOMPARE(readAll(shop.path(u"F/M.csv"_s)), QByteArray("old"));
    QVERIFY(QFileInfo::exists(shop.path(u"F/N.csv"_s)));
}

void TestCliExport::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    const QString f = u"--format"_s;
    const QString c = u"--category"_s;
    QTest::newRow("no format") << QStringList { u"export"_s, u"/tmp/x.csv"_s, c, u"1"_s };
    QTest::newRow("unknown format") << QStringList { u"export"_s, u"/tmp/x.csv"_s, f, u"taobao"_s, c, u"1"_s };
    QTest::newRow("no category") << QStringList { u"export"_s, u"/tmp/x.csv"_s, f, u"common"_s };
    QTest::newRow("category not a number") << QStringList { u"export"_s, u"/tmp/x.csv"_s, f, u"common"_s, c, u"x"_s };
    QTest::newRow("negative category") << QStringList { u"export"_s, u"/tmp/x.csv"_s, f, u"common"_s, c, u"-1"_s };
    QTest::newRow("no file") << QStringList { u"export"_s, f, u"common"_s, c, u"1"_s };
    QTest::newRow("overwrite and merge") << QStringList { u"export"_s, u"/tmp/x.csv"_s, f, u"common"_s, c, u"1"_s,
        u"--overwrite"_s, u"--merge"_s };
    QTest::newRow("pictures and no pictures") << QStringList { u"export"_s, u"/tmp/x.csv"_s, f, u"common"_s, c, u"1"_s,
        u"--pictures"_s, u"same"_s, u"--no-pictures"_s };
    // A path is refused as the --pictures value. The accepted values above are the words same and
    // images.
    QTest::newRow("pictures into a folder")
        << QStringList { u"export"_s, u"/tmp/x.csv"_s, f, u"common"_s, c, u"1"_s, u"--pictures"_s, u"/tmp/p"_s };
    // export takes a single --category, unlike export-dir, which repeats it.
    QTest::newRow("two categories") << QStringList { u"export"_s, u"/tmp/x.csv"_s, f, u"common"_s, c, u"1"_s, c,
        u"2"_s };
    QTest::newRow("dir: no category") << QStringList { u"export-dir"_s, u"/tmp/d"_s, f, u"common"_s };
    QTest::newRow("dir: range") << QStringList { u"export-dir"_s, u"/tmp/d"_s, f, u"common"_s, c, u"1"_s, u"--range"_s,
        u"some"_s };
    QTest::newRow("dir: existing") << QStringList { u"export-dir"_s, u"/tmp/d"_s, f, u"common"_s, c, u"1"_s,
        u"--existing"_s, u"ask"_s };
    // export-dir takes exactly one folder.
    QTest::newRow("dir: extra") << QStringList { u"export-dir"_s, u"/tmp/d"_s, u"/tmp/e"_s, f, u"common"_s, c, u"1"_s };
}

void TestCliExport::usageErrors()
{
    QFETCH(QStringList, args);
    Shop shop;
    const CliRun r = shop.run(args);
    // Status 2 marks a refused command line, apart from the 1 of a failed export.
    QCOMPARE(r.status, 2);
    QVERIFY(r.err.contains(u"usage: shopcsv-cli"_s));
}

void TestCliExport::wholeBinary()
{
    Shop shop;
    QProcess process;
    // The store options are put before the command, so the program opens the fixture's store, and
    // its streams are the real process streams.
    process.start(QStringLiteral(SHOPCSV_CLI_PATH),
        shop.store.home.storeOptions()
            + QStringList {
                u"export"_s, shop.path(u"out/p"_s), u"--format"_s, u"paipai"_s, u"--category"_s, id(shop.n) });
    // The run must finish within 30 seconds.
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    // stderr is no terminal here: no progress line.
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), shop.path(u"out/p.csv"_s) + u"\n"_s);
    // The target out/p gains .csv, and paipai puts the picture and the description in p/.
    QCOMPARE(filesBelow(shop.path(u"out"_s)), (QStringList { u"p.csv"_s, u"p/a.jpg"_s, u"p/d.htm"_s }));
}

QTEST_GUILESS_MAIN(TestCliExport)
#include "tst_cliexport.moc"
