#include "CliRunner.h"
#include "support/ShopFiles.h"
#include "support/TestEngine.h"
#include "support/TestFiles.h"
#include "support/TestHome.h"
#include "support/TestStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace shopcsv;
using namespace Qt::StringLiterals;

using test::CliRun;
using test::readAll;
using test::runCommandLine;

// Whole shopcsv-cli processes on one home folder: jobs killed at fixed points
// (SHOPCSV_FAULT_POINT), and jobs that run while another one is paused in the
// middle (SHOPCSV_PAUSE_POINT), so that no test depends on timing.

namespace {

// The exit status of a process ended at a fault point.
constexpr int FaultExit = 86;

// A Taobao 5 file of count records named prefix1, prefix2, ...
QString taobao5File(const QString &prefix, int count)
{
    QList<test::ShopValues> records;
    for (int i = 1; i <= count; ++i)
        records.append({ { u"宝贝名称"_s, prefix + QString::number(i) }, { u"宝贝描述"_s, u"<p>说明</p>"_s } });
    return test::Taobao5File(records);
}

QStringList withHome(const test::TestHome &home, const QStringList &args)
{
    return home.storeOptions() + QStringList { u"--quiet"_s } + args;
}

// Starts shopcsv-cli with one more environment variable (name=value) when given.
void start(QProcess &process, const test::TestHome &home, const QStringList &args, const QString &variable = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!variable.isEmpty())
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SHOPCSV_CLI_PATH), withHome(home, args));
}

struct Finished
{
    int status = -1;
    QString out;
    QString err;
};

Finished finish(QProcess &process)
{
    Finished result;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

Finished run(const test::TestHome &home, const QStringList &args, const QString &variable = {})
{
    QProcess process;
    start(process, home, args, variable);
    return finish(process);
}

// Waits until a process started with SHOPCSV_PAUSE_POINT stands at its point.
bool waitForPause(QProcess &process, const QString &point)
{
    QByteArray err;
    const QByteArray notice = "paused at " + point.toUtf8();
    process.setReadChannel(QProcess::StandardError);
    process.waitForStarted(120000);
    while (!err.contains(notice)) {
        if (process.state() != QProcess::Running || !process.waitForReadyRead(120000))
            return false;
        err += process.readAllStandardError();
    }
    process.setReadChannel(QProcess::StandardOutput);
    return true;
}

QJsonArray categories(const test::TestHome &home)
{
    const CliRun r = runCommandLine(home, { u"categories"_s, u"--json"_s });
    return QJsonDocument::fromJson(r.out.toUtf8()).array();
}

// What a user can see: the visible categories with their names, paths and item counts.
QByteArray visibleCategories(const test::TestHome &home)
{
    QJsonArray visible;
    for (const QJsonValue &category : categories(home)) {
        if (category[u"visible"_s].toBool())
            visible.append(category);
    }
    return QJsonDocument(visible).toJson(QJsonDocument::Compact);
}

QJsonObject category(const test::TestHome &home, qint64 id)
{
    for (const QJsonValue &category : categories(home)) {
        if (category[u"id"_s].toInteger() == id)
            return category.toObject();
    }
    return {};
}

// The engine's own check of the store; a server keeps its files sound itself.
QString integrity(const test::TestHome &home)
{
    if (test::onPostgres())
        return test::storeRows(home, u"select count(*) from DataType"_s) == QStringList { u"6"_s } ? u"ok"_s
                                                                                                   : u"broken"_s;
    QString result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"check"_s);
        db.setDatabaseName(home.file(u"Data2.mdb"_s));
        QSqlQuery query(db);
        if (db.open() && query.exec(u"pragma integrity_check"_s) && query.next())
            result = query.value(0).toString();
    }
    QSqlDatabase::removeDatabase(u"check"_s);
    return result;
}

// The records of an exported Taobao 5 file.
int taobao5Records(const QString &path)
{
    return int(QString::fromUtf16(
               reinterpret_cast<const char16_t *>(readAll(path).constData() + 2), (readAll(path).size() - 2) / 2)
                   .count(u"\r\n"_s))
        - 1;
}

// Imports a Taobao 5 file in this process; the new category's id.
qint64 importInProcess(const test::TestHome &home, const QString &name, int count)
{
    const QString file = home.writeFile(name + u".csv"_s, test::Utf16File(taobao5File(name, count)));
    const CliRun r = runCommandLine(home, { u"import"_s, file, u"--format"_s, u"taobao"_s, u"--no-pictures"_s });
    return r.status == 0 ? r.out.trimmed().toLongLong() : -1;
}

} // namespace

class TestCliSafety : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }
    void init() { SKIP_WITHOUT_ENGINE(); }
    void killedJobs_data();
    void killedJobs();
    void jobsSideBySide_data();
    void jobsSideBySide();
    void mergeFailsOnAWriteError();
};

void TestCliSafety::killedJobs_data()
{
    // FILE: a new Taobao 5 file; KEPT: a visible category of 3 items; OUT: the export's target.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("point");
    QTest::addColumn<QByteArray>("oldTarget"); // OUT's bytes before the run; empty: no file

    const QStringList import { u"import"_s, u"FILE"_s, u"--format"_s, u"taobao"_s, u"--no-pictures"_s };
    const QStringList intoKept = import + QStringList { u"--into"_s, u"KEPT"_s, u"--rename"_s };
    const QStringList exportKept { u"export"_s, u"OUT"_s, u"--format"_s, u"taobao5"_s, u"--category"_s, u"KEPT"_s,
        u"--no-pictures"_s };
    const QByteArray old = test::Utf16File(u"old records\r\n"_s);

    QTest::newRow("import, after its rows are committed") << import << u"import-batch-committed"_s << QByteArray();
    QTest::newRow("import, in the final steps") << import << u"import-final-steps"_s << QByteArray();
    QTest::newRow("import into a category, in the final steps") << intoKept << u"import-final-steps"_s << QByteArray();
    QTest::newRow("export of a new file, after its first record")
        << exportKept << u"export-record-written"_s << QByteArray();
    QTest::newRow("export over a file, after its first record")
        << exportKept + QStringList { u"--overwrite"_s } << u"export-record-written"_s << old;
    QTest::newRow("merge, after its first record")
        << exportKept + QStringList { u"--merge"_s } << u"export-record-written"_s << old;
    QTest::newRow("merge, all records written")
        << exportKept + QStringList { u"--merge"_s } << u"export-written"_s << old;
}

// A job killed at any point leaves the store sound, nothing half-done
// visible and the target file as it was; the same job then runs to its end.
void TestCliSafety::killedJobs()
{
    QFETCH(QStringList, args);
    QFETCH(QString, point);
    QFETCH(QByteArray, oldTarget);

    test::TestHome home;
    const qint64 kept = importInProcess(home, u"kept"_s, 3);
    QVERIFY(kept > 0);
    const QString out = home.file(u"out/out.csv"_s);
    if (!oldTarget.isEmpty())
        home.writeFile(u"out/out.csv"_s, oldTarget);
    const QString file = home.writeFile(u"new.csv"_s, test::Utf16File(taobao5File(u"new"_s, 5)));
    args.replaceInStrings(u"FILE"_s, file).replaceInStrings(u"KEPT"_s, QString::number(kept));
    args.replaceInStrings(u"OUT"_s, out);
    const QByteArray seen = visibleCategories(home);

    const Finished killed = run(home, args, u"SHOPCSV_FAULT_POINT="_s + point);
    QCOMPARE(killed.status, FaultExit);
    QCOMPARE(integrity(home), u"ok"_s);
    QCOMPARE(visibleCategories(home), seen);
    QCOMPARE(readAll(out), oldTarget.isEmpty() ? QByteArray("<missing>") : oldTarget);

    const Finished again = run(home, args);
    QVERIFY2(again.status == 0, qPrintable(again.err));
    if (args.constFirst() == u"import") {
        const QJsonObject imported = category(home, again.out.trimmed().toLongLong());
        QVERIFY(imported[u"visible"_s].toBool());
        QCOMPARE(imported[u"items"_s][u"taobao"_s].toInt(), args.contains(u"--into"_s) ? 8 : 5);
        QCOMPARE(imported[u"items"_s][u"common"_s].toInt(), imported[u"items"_s][u"taobao"_s].toInt());
    } else {
        // The kept category's three records; a merge appends them to the old one.
        QCOMPARE(taobao5Records(out), 3);
        QVERIFY(readAll(out).startsWith(args.contains(u"--merge"_s) ? oldTarget : QByteArray("\xFF\xFE", 2)));
    }
}

void TestCliSafety::jobsSideBySide_data()
{
    // OTHER: a visible category of 3 items; SHORT: a Taobao 5 file of 2 records; OUT: an export's target.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("records"); // records of OUT, or items of the imported category

    QTest::newRow("an export of another category")
        << QStringList { u"export"_s, u"OUT"_s, u"--format"_s, u"taobao5"_s, u"--category"_s, u"OTHER"_s } << 3;
    QTest::newRow("an export of all categories")
        << QStringList { u"export"_s, u"OUT"_s, u"--format"_s, u"taobao5"_s, u"--category"_s, u"0"_s } << 3;
    QTest::newRow("a short import") << QStringList { u"import"_s, u"SHORT"_s, u"--format"_s, u"taobao"_s,
        u"--no-pictures"_s } << 2;
}

// A long Taobao 5 import has stored its first rows (in its hidden category)
// when another job runs to its end on the same store: each keeps all its
// rows, and an export of all categories leaves the unfinished import's out.
void TestCliSafety::jobsSideBySide()
{
    QFETCH(QStringList, args);
    QFETCH(int, records);

    test::TestHome home;
    const qint64 other = importInProcess(home, u"other"_s, 3);
    QVERIFY(other > 0);
    const int longCount = 4500; // more than one batch of rows
    const QString longFile = home.writeFile(u"long.csv"_s, test::Utf16File(taobao5File(u"long"_s, longCount)));
    const QString shortFile = home.writeFile(u"short.csv"_s, test::Utf16File(taobao5File(u"short"_s, 2)));
    const QString out = home.file(u"out.csv"_s);
    args.replaceInStrings(u"OTHER"_s, QString::number(other)).replaceInStrings(u"SHORT"_s, shortFile);
    args.replaceInStrings(u"OUT"_s, out);

    QProcess longImport;
    start(longImport, home, { u"import"_s, longFile, u"--format"_s, u"taobao"_s, u"--no-pictures"_s },
        u"SHOPCSV_PAUSE_POINT=import-batch-committed"_s);
    QVERIFY(waitForPause(longImport, u"import-batch-committed"_s));

    const Finished beside = run(home, args);
    QVERIFY2(beside.status == 0, qPrintable(beside.err));
    if (args.constFirst() == u"export")
        QCOMPARE(taobao5Records(out), records);
    else
        QCOMPARE(category(home, beside.out.trimmed().toLongLong())[u"items"_s][u"taobao"_s].toInt(), records);

    longImport.write("\n");
    longImport.closeWriteChannel();
    const Finished done = finish(longImport);
    QVERIFY2(done.status == 0, qPrintable(done.err));
    const QJsonObject imported = category(home, done.out.trimmed().toLongLong());
    QVERIFY(imported[u"visible"_s].toBool());
    QCOMPARE(imported[u"items"_s][u"taobao"_s].toInt(), longCount);
    QCOMPARE(imported[u"items"_s][u"common"_s].toInt(), longCount);
    QCOMPARE(category(home, other)[u"items"_s][u"taobao"_s].toInt(), 3);
    QCOMPARE(integrity(home), u"ok"_s);
}

// The disk refuses the merged file's growth: the old file stays byte for byte,
// no temporary file is left, and the message names the file and the reason.
void TestCliSafety::mergeFailsOnAWriteError()
{
#ifdef Q_OS_UNIX
    test::TestHome home;
    const qint64 kept = importInProcess(home, u"kept"_s, 3);
    QVERIFY(kept > 0);
    // Larger than the store's shared-memory file, so only the merge meets the limit.
    const QByteArray old = test::Utf16File(QString(60000, u'x') + u"\r\n"_s);
    const QString out = home.writeFile(u"out/out.csv"_s, old);

    QProcess process;
    const rlim_t limit = rlim_t(old.size()) + 100;
    process.setChildProcessModifier([limit] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size { limit, limit };
        setrlimit(RLIMIT_FSIZE, &size);
    });
    start(process, home,
        { u"export"_s, out, u"--format"_s, u"taobao4"_s, u"--category"_s, QString::number(kept), u"--merge"_s,
            u"--no-pictures"_s });
    const Finished merged = finish(process);
    QCOMPARE(merged.status, 1);
    QVERIFY2(merged.err.contains(u"写入文件失败！\n"_s + test::native(out) + u"："_s + qt_error_string(EFBIG)),
        qPrintable(merged.err));
    QCOMPARE(readAll(out), old);
    QCOMPARE(test::filesBelow(home.file(u"out"_s)), QStringList { u"out.csv"_s });
#else
    QSKIP("needs a file size limit (RLIMIT_FSIZE)");
#endif
}

QTEST_GUILESS_MAIN(TestCliSafety)
#include "tst_clisafety.moc"
