/*
 * Runs the shopcsv-cli commands import, import-dir and convert against a fresh TestHome per test.
 * Each test checks the exit status, stdout, stderr, the rows stored and the pictures copied into
 * the home's images folder. Most runs go through runCommandLine. wholeBinary and twoProgramsAtOnce
 * start the built program with QProcess, and runAtOnce starts several at once so that they write
 * one store concurrently. rows() reads the store back with SQL, joining the cells of a row with
 * "|", which is how expectations such as "a|p|a" are written. Status 1 marks a failed job and 2 a
 * refused command line.
 */
#include "CliRunner.h"
#include "support/ShopFiles.h"
#include "support/TestEngine.h"
#include "support/TestStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>
#include <vector>

using namespace shopcsv;
using namespace Qt::StringLiterals;

using test::CliRun;
using test::runCommandLine;

namespace {

// The rows of a query on the home's store, cells joined by "|".
QStringList rows(const test::TestHome &home, const QString &statement)
{
    return test::storeRows(home, statement);
}

QString writeShopFile(const test::TestHome &home, const QString &path, const QString &text)
{
    // Shop files are always written through Utf16File. The returned path is what the commands are
    // given.
    return home.writeFile(path, test::Utf16File(text));
}

QString taobaoFile(const QString &name, const QString &pictures = {})
{
    // A one-record taobao4 file. In importFile, the picture cell p:0:0:; resolves to p.tbi in the
    // picture folder, is stored as p and is copied as images/p.jpg.
    return test::Taobao4File({ { { u"宝贝名称"_s, name }, { u"新图片"_s, pictures } } });
}

// A Taobao 5 file of count records named prefix0, prefix1, ..., each with a description.
QString taobao5Records(const QString &prefix, int count)
{
    QList<test::ShopValues> records;
    for (int i = 0; i < count; ++i) {
        const QString name = prefix + QString::number(i);
        // Record i gets the price i.5, for example 0.5 for prefix0, plus a description that wraps
        // its name in a paragraph.
        records.append({ { u"宝贝名称"_s, name }, { u"宝贝描述"_s, u"<p>"_s + name + u"</p>"_s },
            { u"宝贝价格"_s, QString::number(i) + u".5"_s } });
    }
    return test::Taobao5File(records);
}

// Runs the command lines as separate programs at the same time, on the
// home's store; what each gave back.
QList<CliRun> runAtOnce(const test::TestHome &home, const QList<QStringList> &commands)
{
    // Every process is started before any is waited on, so they run at the same time. unique_ptr
    // keeps each QProcess at one address while the vector grows.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList &args : commands) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(QStringLiteral(SHOPCSV_CLI_PATH), home.storeOptions() + args);
    }
    QList<CliRun> runs;
    for (const auto &process : processes) {
        CliRun run;
        // The status is only set on a normal exit within 60 seconds. Otherwise it keeps the value
        // CliRun starts with, and the caller's check against 0 decides.
        if (process->waitForFinished(60000) && process->exitStatus() == QProcess::NormalExit)
            run.status = process->exitCode();
        run.out = QString::fromUtf8(process->readAllStandardOutput());
        run.err = QString::fromUtf8(process->readAllStandardError());
        runs << run;
    }
    return runs;
}

} // namespace

class TestCliImport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }
    void init() { SKIP_WITHOUT_ENGINE(); }
    void importFile_data();
    void importFile();
    void importPaipaiPictures_data();
    void importPaipaiPictures();
    void importIntoExistingCategory();
    void failedImportIntoExistingCategory_data();
    void failedImportIntoExistingCategory();
    void importTaobao5();
    void importDir_data();
    void importDir();
    void failures_data();
    void failures();
    void usageErrors_data();
    void usageErrors();
    void wholeBinary();
    void convertTaobaoToPaipaiAndBack();
    void convertRefusesAnExistingFile();
    void importDirRefusesADeletedCategory();
    void convertFilesOfOtherTools_data();
    void convertFilesOfOtherTools();
    void twoProgramsAtOnce();
};

void TestCliImport::importFile_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("plain") << QStringList {};
    // --quiet leaves stdout unchanged here: it is the category id either way.
    QTest::newRow("quiet") << QStringList { u"--quiet"_s };
}

// The category id alone on stdout; the rows land in the item and common tables,
// the pictures come from the folder named like the file.
void TestCliImport::importFile()
{
    QFETCH(QStringList, options);
    test::TestHome home;
    // The picture p is looked for in in/shop, the folder named like the file.
    const QString file = writeShopFile(home, u"in/shop.csv"_s, taobaoFile(u"a"_s, u"p:0:0:;"_s));
    home.writeFile(u"in/shop/p.tbi"_s, "p");

    const CliRun r = runCommandLine(home, options + QStringList { u"import"_s, file, u"--format"_s, u"taobao"_s });
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // The first import into an empty store gets category 1.
    QCOMPARE(r.out, u"1\n"_s);
    // The category is named after the file, is visible with isVisible -1, and keeps the absolute
    // source path in cImPath.
    QCOMPARE(rows(home, u"select cName, isVisible, cImPath from Category"_s), QStringList { u"shop|-1|"_s + file });
    QCOMPARE(rows(home, u"select b.宝贝名称, b.图片1, c.商品名称 from BabyData b join BaseData c on c.bID = b.bID"_s),
        QStringList { u"a|p|a"_s });
    // The .tbi picture is stored in the home as images/p.jpg.
    QVERIFY(QFileInfo(home.file(u"images/p.jpg"_s)).isFile());
}

void TestCliImport::importPaipaiPictures_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("copied");
    // With a picture folder, the picture is copied and stored as a, without its extension. With
    // --no-pictures, the cell text a.jpg is kept and nothing is copied.
    QTest::newRow("a picture folder given") << QStringList { u"--pictures"_s, u"elsewhere"_s } << u"a"_s << true;
    QTest::newRow("no pictures") << QStringList { u"--no-pictures"_s } << u"a.jpg"_s << false;
}

void TestCliImport::importPaipaiPictures()
{
    QFETCH(QStringList, options);
    QFETCH(QString, stored);
    QFETCH(bool, copied);
    test::TestHome home;
    const QString file = writeShopFile(
        home, u"pp.csv"_s, test::PaipaiFile({ { { u"商品名称"_s, u"p"_s }, { u"图片"_s, u"a.jpg"_s } } }));
    home.writeFile(u"elsewhere/a.jpg"_s, "a");
    // The placeholder becomes the absolute folder at run time, since the data rows cannot know the
    // home.
    for (QString &option : options) {
        if (option == u"elsewhere")
            option = home.file(option);
    }
    const CliRun r = runCommandLine(home, QStringList { u"import"_s, file, u"--format"_s, u"paipai"_s } + options);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(rows(home, u"select 图片 from PPData"_s), QStringList { stored });
    QCOMPARE(QFileInfo(home.file(u"images/a.jpg"_s)).isFile(), copied);
}

void TestCliImport::importIntoExistingCategory()
{
    test::TestHome home;
    const QString first = writeShopFile(home, u"first.csv"_s, taobaoFile(u"a"_s));
    const QString second = writeShopFile(home, u"second.csv"_s, taobaoFile(u"b"_s));
    QDir(home.path()).mkdir(u"images"_s); // the picture folder beside both
    QCOMPARE(runCommandLine(home, { u"import"_s, first, u"--format"_s, u"taobao"_s }).out, u"1\n"_s);

    // --into 1 adds to category 1. stdout still gives 1, the name stays first, and cImPath becomes
    // the second file's path.
    CliRun r = runCommandLine(home, { u"import"_s, second, u"--format"_s, u"taobao"_s, u"--into"_s, u"1"_s });
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, u"1\n"_s);
    QCOMPARE(rows(home, u"select cName, cImPath from Category"_s), QStringList { u"first|"_s + second });
    // Both items belong to category 1, and each has its common row.
    QCOMPARE(rows(home, u"select 宝贝名称, cID from BabyData order by ID"_s), (QStringList { u"a|1"_s, u"b|1"_s }));
    QCOMPARE(rows(home, u"select 商品名称 from BaseData order by bID"_s), (QStringList { u"a"_s, u"b"_s }));

    // With --rename, after importing first.csv again, the category is named first.
    r = runCommandLine(home, { u"import"_s, first, u"--format"_s, u"taobao"_s, u"--into"_s, u"1"_s, u"--rename"_s });
    QCOMPARE(r.status, 0);
    QCOMPARE(rows(home, u"select cName from Category"_s), QStringList { u"first"_s });
}

void TestCliImport::failedImportIntoExistingCategory_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file"); // the failing file: relative path, or the folder it lies in
    QTest::newRow("import") << u"import"_s << u"bad.csv"_s;
    QTest::newRow("import-dir") << u"import-dir"_s << u"dir"_s;
}

// An import into a category that fails leaves it as it was: its name, its
// path and its items.
void TestCliImport::failedImportIntoExistingCategory()
{
    QFETCH(QString, command);
    QFETCH(QString, file);
    test::TestHome home;
    const QString first = writeShopFile(home, u"first.csv"_s, taobaoFile(u"a"_s));
    QCOMPARE(
        runCommandLine(home, { u"import"_s, first, u"--format"_s, u"taobao"_s, u"--no-pictures"_s }).out, u"1\n"_s);
    // The second record's title lacks its closing quote.
    const QString bad = test::Taobao4File({ { { u"宝贝名称"_s, u"b"_s } }, { { u"宝贝名称"_s, u"\"c"_s } } });
    // For import-dir the bad file lies in dir, and the folder is what gets passed.
    writeShopFile(home, file == u"dir"_s ? u"dir/bad.csv"_s : file, bad);
    // Selects each visible category with its counts of item rows and common rows, taken before the
    // run and compared after it.
    const QString visible
        = u"select cID, cName, cImPath, (select count(*) from BabyData b where b.cID = c.cID), "
          "(select count(*) from BaseData b where b.cID = c.cID) from Category c where isVisible <> 0"_s;
    const QStringList before = rows(home, visible);

    // --into 1 with --rename would change the name and the path on success. The unchanged rows
    // show that neither happened and that record b was not kept.
    const CliRun r = runCommandLine(home,
        { command, home.file(file), u"--format"_s, u"taobao"_s, u"--into"_s, u"1"_s, u"--rename"_s,
            u"--no-pictures"_s });
    QCOMPARE(r.status, 1);
    // QVERIFY2 prints stderr if the quote error is missing.
    QVERIFY2(r.err.contains(u"的引号没有结束"_s), qPrintable(r.err));
    QCOMPARE(rows(home, visible), before);
}

void TestCliImport::importTaobao5()
{
    test::TestHome home;
    const QString file = writeShopFile(
        home, u"t5.csv"_s, test::Taobao5File({ { { u"宝贝名称"_s, u"t"_s }, { u"新图片"_s, u"p:1:0:;"_s } } }));
    const CliRun r
        = runCommandLine(home, { u"--quiet"_s, u"import"_s, file, u"--format"_s, u"taobao"_s, u"--no-pictures"_s });
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(rows(home, u"select 宝贝名称, 新图片 from BabyData"_s), QStringList { u"t|p:0:0:;"_s });
    QCOMPARE(rows(home, u"select count(*) from BabyNewData"_s), QStringList { u"0"_s });
    QCOMPARE(rows(home, u"select 商品名称 from BaseData"_s), QStringList { u"t"_s });
}

void TestCliImport::importDir_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("items"); // category name|item name
    // The default range takes root and both sub-folders, giving one category per csv, named after
    // the file.
    QTest::newRow("every folder") << QStringList {} << QStringList { u"a|a"_s, u"b|b"_s, u"c|c"_s };
    QTest::newRow("main folder") << QStringList { u"--range"_s, u"main"_s } << QStringList { u"a|a"_s };
    // Only sub-folders are taken, and of them only p_x_子目录, which matches both the prefix and the
    // suffix. The category is still named b, after its file.
    QTest::newRow("sub-folders, prefix and suffix") << QStringList { u"--range"_s, u"sub"_s, u"--prefix"_s, u"p_"_s,
        u"--suffix"_s, u"_子目录"_s } << QStringList { u"b|b"_s };
}

void TestCliImport::importDir()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, items);
    test::TestHome home;
    writeShopFile(home, u"root/a.csv"_s, taobaoFile(u"a"_s, u"p:0:0:;"_s));
    writeShopFile(home, u"root/p_x_子目录/b.csv"_s, taobaoFile(u"b"_s));
    writeShopFile(home, u"root/y/c.csv"_s, taobaoFile(u"c"_s));
    // The picture exists only for a.csv, in root/a, the folder named like that file.
    home.writeFile(u"root/a/p.tbi"_s, "p");

    const CliRun r = runCommandLine(
        home, QStringList { u"import-dir"_s, home.file(u"root"_s), u"--format"_s, u"taobao"_s } + options);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // stdout is 1 in every row, even when three files are imported.
    QCOMPARE(r.out, u"1\n"_s);
    QCOMPARE(rows(home, u"select c.cName, b.宝贝名称 from BabyData b join Category c on c.cID = b.cID order by b.ID"_s),
        items);
    QCOMPARE(rows(home, u"select count(*) from BaseData"_s), QStringList { QString::number(items.size()) });
    // After a successful run, no hidden category keeps items.
    QCOMPARE(rows(home,
                 u"select cName from Category where isVisible = 0 and cID in "
                 "(select cID from BabyData)"_s),
        QStringList {});
    // images/p.jpg exists only when a.csv was among the imported files.
    QCOMPARE(QFileInfo(home.file(u"images/p.jpg"_s)).isFile(), items.contains(u"a|a"_s));
}

void TestCliImport::failures_data()
{
    QTest::addColumn<QStringList>("args"); // HOME stands for the home folder
    QTest::addColumn<QString>("err");

    QTest::newRow("not a taobao file") << QStringList {
        u"import"_s, u"pp.csv"_s, u"--format"_s, u"taobao"_s, u"--no-pictures"_s
    } << u"导入失败，原因：当前CSV文件【HOME/pp.csv】\r\n不是淘宝助理格式，无法导入。\r\n\r\n请偿试使用拍拍助理格式导入！\n"_s;
    // plain.csv is the paipai text without the two leading bytes that Utf16File adds.
    QTest::newRow("no byte-order mark")
        << QStringList { u"import"_s, u"plain.csv"_s, u"--format"_s, u"paipai"_s, u"--no-pictures"_s }
        << u"导入失败，原因：当前CSV文件：HOME/plain.csv\r\n软件无法识别，可能不是标准格式。\r\n\r\n"
           "请先导入“最新版本的拍拍助理”转换为标准格式再使用本软件进行转换！\n"_s;
    QTest::newRow("missing file") << QStringList { u"import"_s, u"none.csv"_s, u"--format"_s, u"taobao"_s }
                                  << u"当前导入文件不存在，无法导入，请选择CSV数据文件再导入！\nHOME/none.csv\n"_s;
    // The upper-case extension of shop.CSV is refused as not a csv file.
    QTest::newRow("not a csv file") << QStringList { u"import"_s, u"shop.CSV"_s, u"--format"_s, u"taobao"_s }
                                    << u"当前导入不是CSV文件，无法导入，请选择CSV数据文件再导入！\n"_s;
    QTest::newRow("missing picture folder")
        << QStringList { u"import"_s, u"pp.csv"_s, u"--format"_s, u"paipai"_s, u"--pictures"_s, u"none"_s }
        << u"当前导入图片目录不存在，请先选择正确的图片目录再导入数据！\nHOME/none\n"
           "shopcsv-cli import: --no-pictures imports without pictures\n"_s;
    // Without a folder named like the file or images beside it, pictures are
    // not dropped in silence.
    QTest::newRow("no picture folder beside the file")
        << QStringList { u"import"_s, u"pp.csv"_s, u"--format"_s, u"paipai"_s }
        << u"当前导入图片目录不存在，请先选择正确的图片目录再导入数据！\nHOME/images\n"
           "shopcsv-cli import: --no-pictures imports without pictures\n"_s;
    QTest::newRow("convert without a picture folder")
        << QStringList { u"convert"_s, u"pp.csv"_s, u"out.csv"_s, u"--to"_s, u"common"_s }
        << u"当前导入图片目录不存在，请先选择正确的图片目录再导入数据！\nHOME/images\n"
           "shopcsv-cli convert: --no-pictures imports without pictures\n"_s;
    QTest::newRow("missing folder") << QStringList { u"import-dir"_s, u"none"_s, u"--format"_s, u"taobao"_s }
                                    << u"查询导入文件失败，原因：导入目录不存在：HOME/none\n"_s;
    QTest::newRow("a folder without CSV files")
        << QStringList { u"import-dir"_s, u"empty"_s, u"--format"_s, u"taobao"_s }
        << u"当前没有CSV文件可导入，请先按上面的步骤操作，点击“查询导入文件”之后，表格里面有记录才可以导入！\n"_s;
    // root holds a.csv, a valid file, and b.csv in the paipai format given as taobao. The run
    // stops at b.
    QTest::newRow("a failing file of a folder") << QStringList {
        u"import-dir"_s, u"root"_s, u"--format"_s, u"taobao"_s
    } << u"导入失败，原因：当前CSV文件【HOME/root/b.csv】\r\n不是淘宝助理格式，无法导入。\r\n\r\n请偿试使用拍拍助理格式导入！\n"_s;
}

// Relative paths are shown absolute; stdout stays empty.
void TestCliImport::failures()
{
    QFETCH(QStringList, args);
    QFETCH(QString, err);
    test::TestHome home;
    const QString paipai = test::PaipaiFile({ { { u"商品名称"_s, u"p"_s } } });
    writeShopFile(home, u"pp.csv"_s, paipai);
    writeShopFile(home, u"shop.CSV"_s, taobaoFile(u"a"_s));
    home.writeFile(u"plain.csv"_s, test::Utf16File(paipai).mid(2));
    writeShopFile(home, u"root/a.csv"_s, taobaoFile(u"a"_s));
    writeShopFile(home, u"root/b.csv"_s, paipai);
    home.writeFile(u"empty/notes.txt"_s, "x");
    const QString before = QDir::currentPath();
    // Relative arguments resolve against the home. The directory is restored before the compares,
    // so a failing compare cannot leave it changed.
    QDir::setCurrent(home.path());
    const CliRun r = runCommandLine(home, args);
    QDir::setCurrent(before);
    QCOMPARE(r.out, QString());
    // HOME in the expected text becomes the absolute home path, which matches the absolute paths
    // in the messages.
    QCOMPARE(r.err, QString(err).replace(u"HOME"_s, home.path()));
    QCOMPARE(r.status, 1);
    if (err.startsWith(u"当前导入"_s)) // refused by the checks: nothing stored
        QCOMPARE(rows(home, u"select count(*) from Category"_s), QStringList { u"0"_s });
    // Only the rows of the folder case name root.
    if (args.contains(u"root"_s)) {
        // The file before the failing one keeps its rows, its category hidden.
        QCOMPARE(rows(home, u"select c.isVisible, b.宝贝名称 from BabyData b join Category c on c.cID = b.cID"_s),
            QStringList { u"0|a"_s });
    }
}

void TestCliImport::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("import without --format") << QStringList { u"import"_s, u"x.csv"_s };
    QTest::newRow("an unknown format") << QStringList { u"import"_s, u"x.csv"_s, u"--format"_s, u"youa"_s };
    QTest::newRow("--format without a value") << QStringList { u"import"_s, u"x.csv"_s, u"--format"_s };
    QTest::newRow("import without a file") << QStringList { u"import"_s, u"--format"_s, u"taobao"_s };
    QTest::newRow("--rename without --into")
        << QStringList { u"import"_s, u"x.csv"_s, u"--format"_s, u"taobao"_s, u"--rename"_s };
    QTest::newRow("--into takes an id") << QStringList { u"import"_s, u"x.csv"_s, u"--format"_s, u"taobao"_s,
        u"--into"_s, u"abc"_s };
    QTest::newRow("--into names no category")
        << QStringList { u"import"_s, u"x.csv"_s, u"--format"_s, u"taobao"_s, u"--into"_s, u"7"_s };
    QTest::newRow("--pictures and --no-pictures") << QStringList { u"import"_s, u"x.csv"_s, u"--format"_s, u"taobao"_s,
        u"--pictures"_s, u"p"_s, u"--no-pictures"_s };
    QTest::newRow("an extra argument") << QStringList { u"import"_s, u"x.csv"_s, u"y.csv"_s, u"--format"_s,
        u"taobao"_s };
    QTest::newRow("import-dir with an unknown range")
        << QStringList { u"import-dir"_s, u"d"_s, u"--format"_s, u"taobao"_s, u"--range"_s, u"some"_s };
    QTest::newRow("import-dir without a folder") << QStringList { u"import-dir"_s, u"--format"_s, u"paipai"_s };
}

void TestCliImport::usageErrors()
{
    QFETCH(QStringList, args);
    test::TestHome home;
    const CliRun r = runCommandLine(home, args);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QString());
    QVERIFY(r.err.contains(u"usage: shopcsv-cli"_s));
    // Nothing stored; a line the parser refuses does not even open the store.
    if (QFileInfo::exists(home.file(u"Data2.mdb"_s)) || test::onPostgres())
        QCOMPARE(rows(home, u"select count(*) from Category"_s), QStringList { u"0"_s });
}

void TestCliImport::wholeBinary()
{
    test::TestHome home;
    const QString file = writeShopFile(home, u"shop.csv"_s, taobaoFile(u"a"_s));
    const QString broken = writeShopFile(home, u"pp.csv"_s, test::PaipaiFile({ { { u"商品名称"_s, u"p"_s } } }));
    // The same file is imported twice. The quiet run gets 1 and the next gets 2, so stdout is the
    // new category id in both modes, and stderr stays empty.
    for (const bool quiet : { true, false }) {
        QProcess process;
        QStringList args = home.storeOptions();
        if (quiet)
            args << u"--quiet"_s;
        process.start(QStringLiteral(SHOPCSV_CLI_PATH),
            args + QStringList { u"import"_s, file, u"--format"_s, u"taobao"_s, u"--no-pictures"_s });
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(), quiet ? QByteArray("1\n") : QByteArray("2\n"));
        QCOMPARE(process.readAllStandardError(), QByteArray());
    }
    // A paipai file given as taobao fails with status 1. The message starts with the absolute
    // path.
    QProcess process;
    process.start(QStringLiteral(SHOPCSV_CLI_PATH),
        home.storeOptions() + QStringList { u"import"_s, broken, u"--format"_s, u"taobao"_s, u"--no-pictures"_s });
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QVERIFY(QString::fromUtf8(process.readAllStandardError()).startsWith(u"导入失败，原因：当前CSV文件【"_s + broken));
}

// One command turns a Taobao file into a Paipai file with its pictures, and back.
void TestCliImport::convertTaobaoToPaipaiAndBack()
{
    test::TestHome home;
    const QString file = writeShopFile(home, u"in/shop.csv"_s, taobaoFile(u"帽子"_s, u"p:0:0:;q:0:1:;"_s));
    home.writeFile(u"in/shop/p.tbi"_s, "p");
    home.writeFile(u"in/shop/q.tbi"_s, "q");

    const QString paipaiFile = home.file(u"out/pp.csv"_s);
    // convert imports the file into the store and then writes the target. stdout is the written
    // path.
    const CliRun paipai = runCommandLine(home, { u"convert"_s, file, paipaiFile, u"--to"_s, u"paipai"_s });
    QCOMPARE(paipai.err, QString());
    QCOMPARE(paipai.status, 0);
    QCOMPARE(paipai.out, paipaiFile + u"\n"_s);
    QVERIFY(QFileInfo(home.file(u"out/pp/p.jpg"_s)).isFile()); // Paipai: the folder named like the file
    QVERIFY(QFileInfo(home.file(u"out/pp/q.jpg"_s)).isFile());

    // The source format is told by the file itself; Taobao pictures go into images.
    const CliRun back
        = runCommandLine(home, { u"convert"_s, paipaiFile, home.file(u"out/back.csv"_s), u"--to"_s, u"taobao4"_s });
    QCOMPARE(back.status, 0);
    QCOMPARE(rows(home, u"select cName from Category order by cID"_s), (QStringList { u"shop"_s, u"pp"_s }));
    QCOMPARE(rows(home, u"select 商品名称, 图片, 图片2 from PPData where cID = 2"_s), QStringList { u"帽子|p|q"_s });
    // taobao4 pictures go to out/images as .tbi files.
    QVERIFY(QFileInfo(home.file(u"out/images/p.tbi"_s)).isFile());
}

void TestCliImport::convertRefusesAnExistingFile()
{
    test::TestHome home;
    const QString file = writeShopFile(home, u"in/shop.csv"_s, taobaoFile(u"a"_s));
    // An empty folder named like the file lets the picture check pass, so the refusal comes from
    // the existing target.
    QDir(home.path()).mkpath(u"in/shop"_s);
    const QString out = home.writeFile(u"out.csv"_s, "keep me");
    const CliRun refused = runCommandLine(home, { u"convert"_s, file, out, u"--to"_s, u"common"_s });
    QCOMPARE(refused.status, 1);
    QVERIFY(refused.err.contains(u"--overwrite"_s));
    QCOMPARE(rows(home, u"select count(*) from Category"_s), QStringList { u"0"_s }); // nothing imported
    QFile kept(out);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("keep me"));
    kept.close();
    const CliRun replaced = runCommandLine(home, { u"convert"_s, file, out, u"--to"_s, u"common"_s, u"--overwrite"_s });
    QCOMPARE(replaced.status, 0);
    QCOMPARE(runCommandLine(home, { u"convert"_s, file, out }).status, 2); // --to is required
}

// A category of the job list deleted before the run (here by another program,
// as the list is made): nothing is imported.
void TestCliImport::importDirRefusesADeletedCategory()
{
    test::TestHome home;
    writeShopFile(home, u"root/a.csv"_s, taobaoFile(u"a"_s));
    writeShopFile(home, u"root/b.csv"_s, taobaoFile(u"b"_s));
    // Running categories first lets the trigger statements below find the ImFile table in the
    // store.
    QCOMPARE(runCommandLine(home, { u"categories"_s }).status, 0);
    // When b's ImFile row is inserted, the trigger deletes that row's category. The Postgres
    // engine needs a trigger function, while the other engine takes a single trigger statement.
    if (test::onPostgres()) {
        rows(home,
            u"create function gone() returns trigger language plpgsql as $$ begin "
            "if new.分类 = 'b' then delete from Category where cID = new.cID; end if; return new; end $$"_s);
        rows(home, u"create trigger gone after insert on ImFile for each row execute function gone()"_s);
    } else {
        rows(home,
            u"create trigger gone after insert on ImFile when new.分类 = 'b' "
            "begin delete from Category where cID = new.cID; end"_s);
    }

    const CliRun r = runCommandLine(
        home, { u"import-dir"_s, home.file(u"root"_s), u"--format"_s, u"taobao"_s, u"--no-pictures"_s });
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, u"导入列表中的分类已被删除，请重新查询导入文件！\n"_s);
    // a's rows are missing too, so the whole job is refused before anything is imported.
    QCOMPARE(rows(home, u"select count(*) from BabyData"_s), QStringList { u"0"_s });
}

void TestCliImport::convertFilesOfOtherTools_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString paipai = test::PaipaiFile({ { { u"商品名称"_s, u"帽子"_s }, { u"价格"_s, u"12.5"_s } } });
    // The same paipai text is given as UTF-8 without a mark, as UTF-8 with the EF BB BF mark, and
    // as UTF-16BE.
    QTest::newRow("utf-8 without a mark") << paipai.toUtf8();
    QTest::newRow("utf-8 with a mark") << QByteArray("\xEF\xBB\xBF") + paipai.toUtf8();
    QByteArray bigEndian("\xFE\xFF");
    for (const QChar c : paipai)
        bigEndian.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    QTest::newRow("utf-16be") << bigEndian;
}

// The source format is told from the text in any encoding; the file written is the
// assistant's own UTF-16LE with its mark.
void TestCliImport::convertFilesOfOtherTools()
{
    QFETCH(QByteArray, bytes);
    test::TestHome home;
    const QString file = home.writeFile(u"in/pp.csv"_s, bytes);
    // A folder named like the file lets the picture check pass.
    home.writeFile(u"in/pp/unused.jpg"_s, "x");
    const QString out = home.file(u"out/tb.csv"_s);
    const CliRun r = runCommandLine(home, { u"convert"_s, file, out, u"--to"_s, u"taobao4"_s });
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(rows(home, u"select 宝贝名称, 宝贝价格 from BabyData"_s), QStringList { u"帽子|12.5"_s });
    QFile written(out);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The written file starts with the taobao4 caption as Utf16File produces it, with the mark
    // first.
    QVERIFY(written.readAll().startsWith(test::Utf16File(u"宝贝名称\t"_s)));
}

QTEST_GUILESS_MAIN(TestCliImport)
// Two programs on one store at the same time (two machines of a shop): each
// job keeps every one of its rows, and a Taobao 5 export made while the other
// program imports a Taobao 5 file (both stage their rows in one table) holds
// its category whole.
void TestCliImport::twoProgramsAtOnce()
{
    // Each file holds 400 records, and every count below is derived from this number.
    constexpr int count = 400;
    test::TestHome home;
    const QString a = writeShopFile(home, u"a.csv"_s, taobao5Records(u"a"_s, count));
    const QString b = writeShopFile(home, u"b.csv"_s, taobao5Records(u"b"_s, count));
    const QStringList noPictures { u"--format"_s, u"taobao"_s, u"--no-pictures"_s };

    QList<CliRun> runs
        = runAtOnce(home, { QStringList { u"import"_s, a } + noPictures, QStringList { u"import"_s, b } + noPictures });
    for (const CliRun &run : runs) {
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
    }
    // Ids 1 and 2 come back in either order, so they are compared as a set, and a's id is taken
    // from the first run.
    QCOMPARE(QSet<QString>({ runs.at(0).out, runs.at(1).out }), QSet<QString>({ u"1\n"_s, u"2\n"_s }));
    const QString categoryOfA = runs.at(0).out.trimmed();

    const auto namesIn = [&](const QString &category) {
        return rows(home, u"select 宝贝名称 from BabyData where cID = "_s + category + u" order by ID"_s);
    };
    const auto expected = [&](const QString &prefix) {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << prefix + QString::number(i);
        return names;
    };
    QCOMPARE(namesIn(categoryOfA), expected(u"a"_s));
    // b's category is whichever of 1 and 2 a did not get.
    QCOMPARE(namesIn(categoryOfA == u"1" ? u"2"_s : u"1"_s), expected(u"b"_s));
    // Every item has its common row, of its own name and category.
    QCOMPARE(rows(home,
                 u"select count(*) from BabyData b join BaseData c on c.bID = b.bID and c.商品名称 = b.宝贝名称 "
                 u"and c.cID = b.cID"_s),
        QStringList { QString::number(2 * count) });
    QCOMPARE(rows(home, u"select count(*) from BaseData"_s), QStringList { QString::number(2 * count) });
    QCOMPARE(rows(home, u"select count(*) from BabyNewData"_s), QStringList { u"0"_s });

    const QString during = home.file(u"during/a.csv"_s);
    // a's category is exported while b is imported again. The new import gets category 3.
    runs = runAtOnce(home,
        { { u"export"_s, during, u"--format"_s, u"taobao5"_s, u"--category"_s, categoryOfA, u"--no-pictures"_s },
            QStringList { u"import"_s, b } + noPictures });
    for (const CliRun &run : runs) {
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
    }
    QCOMPARE(runs.at(1).out, u"3\n"_s);
    QCOMPARE(namesIn(u"3"_s), expected(u"b"_s));
    // Both runs leave BabyNewData empty.
    QCOMPARE(rows(home, u"select count(*) from BabyNewData"_s), QStringList { u"0"_s });

    // The export made alone afterwards is the same file.
    const QString alone = home.file(u"alone/a.csv"_s);
    const CliRun r = runCommandLine(
        home, { u"export"_s, alone, u"--format"_s, u"taobao5"_s, u"--category"_s, categoryOfA, u"--no-pictures"_s });
    QCOMPARE(r.status, 0);
    QFile duringFile(during), aloneFile(alone);
    QVERIFY(duringFile.open(QIODevice::ReadOnly) && aloneFile.open(QIODevice::ReadOnly));
    const QByteArray exported = duringFile.readAll();
    // The export made during the import matches the one made alone byte for byte.
    QVERIFY(exported == aloneFile.readAll());
    const QString text
        = QString::fromUtf16(reinterpret_cast<const char16_t *>(exported.constData()), exported.size() / 2);
    QVERIFY(text.contains(u"\r\n\"a0\"\t"_s));
    QVERIFY(text.contains(u"\r\n\"a"_s + QString::number(count - 1) + u"\"\t"_s));
    // Exactly 400 rows start with a, from a0 to a399, with none missing and none repeated.
    QCOMPARE(text.count(u"\r\n\"a"_s), count);
}

#include "tst_cliimport.moc"
