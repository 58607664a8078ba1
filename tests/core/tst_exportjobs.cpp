/*
 * Tests the export job layer: AddExportCategory keeps the listed categories free of duplicates and
 * of descendants, BuildExportJobs turns the listed categories and the options into a stored job
 * list with file and picture paths, RunExportJobs runs that list while asking about existing files
 * and failed jobs, and ExportSingleCategory with ExportFilePathFor exports a single category. The
 * Jobs fixture builds on test::ExportShop and reads the stored jobs back as pipe-joined rows with
 * the home folder written as "~". fileState sorts a Common output file into absent, old, merged or
 * new by comparing it with oldFile. Every slot runs once per database engine, and init skips
 * engines that are not available.
 */
#include "core/export/ExportJobs.h"
#include "core/export/SingleExport.h"
#include "core/store/JobLists.h"
#include "support/ExportShop.h"
#include "support/RecordingProgress.h"
#include "support/TestEngine.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace shopcsv;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(shopcsv::FolderRange)
Q_DECLARE_METATYPE(shopcsv::PictureFolderMode)
Q_DECLARE_METATYPE(shopcsv::ExistingFileChoice)
Q_DECLARE_METATYPE(shopcsv::ShopFormat)
Q_DECLARE_METATYPE(shopcsv::SinglePictureFolder)

using test::filesBelow;
using test::readAll;
using test::RecordingProgress;
using test::writeBytes;

namespace {

// The content of each file that exists before a run: a UTF-16 file with byte-order mark holding
// "old" and CRLF.
const QByteArray oldFile = test::Utf16File(u"old\r\n"_s);

// What became of a Common export file whose first item is name: "-" absent,
// "o" the old file, "m" records merged onto it, "n" a new file, "?" else.
QString fileState(const QString &path, const QString &name)
{
    // The checks go from most to least specific, so a merged file, which also starts with oldFile,
    // is not taken for the old one.
    if (!QFileInfo::exists(path))
        return u"-"_s;
    const QByteArray bytes = readAll(path);
    if (bytes == oldFile)
        return u"o"_s;
    // Merged means the old bytes followed directly by the quoted first name. For name A that is
    // oldFile plus the UTF-16 units of "\"A", with no second byte-order mark (mid(2)).
    if (bytes.startsWith(QByteArray(oldFile + test::Utf16File(u"\""_s + name).mid(2))))
        return u"m"_s;
    // A new Common file starts with a byte-order mark and the header, whose first column is 商品名称.
    if (bytes.startsWith(test::Utf16File(u"商品名称\t"_s)))
        return u"n"_s;
    return u"?"_s;
}

struct Jobs : test::ExportShop
{
    // The job list with the home folder written as "~".
    QStringList jobRows()
    {
        QStringList rows;
        // Each job becomes file|pictures|picture path|category|parent, for example
        // "~/F/N/S.csv|1|~/F/N/S|S|N"; a top category has an empty parent.
        for (const ExportJob &job : ListExportJobs(store.dm)) {
            rows << QStringList { job.filePath, job.exportPictures ? u"1"_s : u"0"_s, job.picturePath, job.category,
                job.parentCategory }
                        .join(u'|')
                        .replace(store.home.path(), u"~"_s);
        }
        return rows;
    }
};

// Builds a category named c<id>; ancestors is its chain from the root 0 down to its parent.
TCategory record(qint64 id, QList<qint64> ancestors)
{
    TCategory c;
    c.ID = id;
    c.Name = u"c%1"_s.arg(id);
    c.AncestorIDs = ancestors;
    return c;
}

} // namespace

class TestExportJobs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngines(); }
    void init() { SKIP_WITHOUT_ENGINE(); }
    void listedCategories_data();
    void listedCategories();
    void jobFolders_data();
    void jobFolders();
    void existingFiles_data();
    void existingFiles();
    void failedJob_data();
    void failedJob();
    void singlePath_data();
    void singlePath();
    void singleExistingFile_data();
    void singleExistingFile();
    void singlePictureFolders_data();
    void singlePictureFolders();
};

void TestExportJobs::listedCategories_data()
{
    QTest::addColumn<QList<qint64>>("adds");
    QTest::addColumn<QList<qint64>>("listed");
    // 1 > 2 > 3, and 4 at the top.
    QTest::newRow("twice") << QList<qint64> { 1, 1 } << QList<qint64> { 1 };
    QTest::newRow("ancestor listed") << QList<qint64> { 1, 3 } << QList<qint64> { 1 };
    // 3 and 4 are listed; adding 2 removes its child 3, and 2 goes to the end, giving 4, 2.
    QTest::newRow("descendants removed") << QList<qint64> { 3, 4, 2 } << QList<qint64> { 4, 2 };
    QTest::newRow("unrelated") << QList<qint64> { 4, 3 } << QList<qint64> { 4, 3 };
    // 3 is skipped below 2, adding 1 removes 2, and the last 3 is skipped below 1, leaving only 1.
    QTest::newRow("grandparent covers") << QList<qint64> { 2, 3, 1, 3 } << QList<qint64> { 1 };
}

void TestExportJobs::listedCategories()
{
    QFETCH(QList<qint64>, adds);
    QFETCH(QList<qint64>, listed);
    // A fixed tree rather than the store: each ancestor list starts at the root 0.
    const QMap<qint64, TCategory> tree { { 1, record(1, { 0 }) }, { 2, record(2, { 0, 1 }) },
        { 3, record(3, { 0, 1, 2 }) }, { 4, record(4, { 0 }) } };
    QList<TCategory> list;
    for (qint64 id : adds)
        AddExportCategory(list, tree.value(id));
    QList<qint64> ids;
    for (const TCategory &c : list)
        ids << c.ID;
    QCOMPARE(ids, listed);
}

void TestExportJobs::jobFolders_data()
{
    QTest::addColumn<FolderRange>("range");
    QTest::addColumn<PictureFolderMode>("mode");
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QStringList>("jobs");
    QTest::addColumn<ShopFormat>("format");
    // All rows but the Paipai ones use Taobao 4.
    const ShopFormat taobao = ShopFormat::Taobao4;

    // N > S > T, N > E (no items) > U, N > "../up"; M at the top.
    QTest::newRow("all, same, suffix") << FolderRange::All << PictureFolderMode::Same << true << u""_s << u"_子目录"_s
                                       << QStringList { u"~/F/N.csv|1|~/F/N|N|"_s, u"~/F/N/S.csv|1|~/F/N/S|S|N"_s,
                                              u"~/F/N/S_子目录/T.csv|1|~/F/N/S_子目录/T|T|S"_s,
                                              u"~/F/N/E_子目录/U.csv|1|~/F/N/E_子目录/U|U|E"_s,
                                              u"~/F/N/.._up.csv|1|~/F/N/.._up|../up|N"_s, u"~/F/M.csv|1|~/F/M|M|"_s }
                                       << taobao;
    // MainOnly gives a job only to each listed category.
    QTest::newRow("main only") << FolderRange::MainOnly << PictureFolderMode::Same << true << u""_s << u""_s
                               << QStringList { u"~/F/N.csv|1|~/F/N|N|"_s, u"~/F/M.csv|1|~/F/M|M|"_s } << taobao;
    // SubOnly leaves out the listed categories themselves. The prefix " p_ " is trimmed to "p_",
    // and the Fix mode puts pictures in "images" beside each file.
    QTest::newRow("sub only, fix, prefix")
        << FolderRange::SubOnly << PictureFolderMode::Fix << true << u" p_ "_s << u""_s
        << QStringList { u"~/F/N/S.csv|1|~/F/N/images|S|N"_s, u"~/F/N/p_S/T.csv|1|~/F/N/p_S/images|T|S"_s,
               u"~/F/N/p_E/U.csv|1|~/F/N/p_E/images|U|E"_s, u"~/F/N/.._up.csv|1|~/F/N/images|../up|N"_s }
        << taobao;
    // With pictures off the flag is 0, but the given folder is still stored as the picture path.
    QTest::newRow("given, pictures off") << FolderRange::MainOnly << PictureFolderMode::Given << false << u""_s << u""_s
                                         << QStringList { u"~/F/N.csv|0|~/given|N|"_s, u"~/F/M.csv|0|~/given|M|"_s }
                                         << taobao;
    // Paipai finds its pictures only in the folder named like the file, whatever was chosen.
    QTest::newRow("paipai, fix chosen") << FolderRange::MainOnly << PictureFolderMode::Fix << true << u""_s << u""_s
                                        << QStringList { u"~/F/N.csv|1|~/F/N|N|"_s, u"~/F/M.csv|1|~/F/M|M|"_s }
                                        << ShopFormat::Paipai;
    QTest::newRow("paipai, given chosen")
        << FolderRange::MainOnly << PictureFolderMode::Given << true << u""_s << u""_s
        << QStringList { u"~/F/N.csv|1|~/F/N|N|"_s, u"~/F/M.csv|1|~/F/M|M|"_s } << ShopFormat::Paipai;
}

void TestExportJobs::jobFolders()
{
    QFETCH(FolderRange, range);
    QFETCH(PictureFolderMode, mode);
    QFETCH(bool, pictures);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(QStringList, jobs);
    QFETCH(ShopFormat, format);

    // The categories are built to match the tree drawn in the data function, with E created
    // without items.
    Jobs shop;
    const qint64 n = shop.category(u"N"_s);
    const qint64 s = shop.category(u"S"_s, n);
    shop.category(u"T"_s, s);
    const qint64 e = shop.category(u"E"_s, n, false);
    shop.category(u"U"_s, e);
    shop.category(u"../up"_s, n);
    const qint64 m = shop.category(u"M"_s);
    // A stale job that does not appear in the expected list, so building replaces the stored jobs
    // instead of adding to them.
    AddExportJob(shop.store.dm, u"stale.csv"_s, {}, u"x"_s, {}, u"1"_s, true);

    ExportJobListOptions options;
    // The blanks around the folder are trimmed: the expected paths start with ~/F.
    options.exportFolder = u" "_s + shop.path(u"F"_s) + u" "_s;
    options.prefix = prefix;
    options.suffix = suffix;
    options.pictureMode = mode;
    options.givenFolder = shop.path(u"given"_s);
    options.exportPictures = pictures;
    options.range = range;
    options.format = format;
    TCategory listedN;
    listedN.ID = n;
    listedN.Name = u"N"_s;
    TCategory listedM;
    listedM.ID = m;
    listedM.Name = u"M"_s;
    // Only N and M are listed; their descendants are found in the store.
    const ExportJobListOutcome built = BuildExportJobs(shop.store.dm, { listedN, listedM }, options);
    QVERIFY2(built.built, qPrintable(built.message));
    QCOMPARE(shop.jobRows(), jobs);
}

void TestExportJobs::existingFiles_data()
{
    QTest::addColumn<QString>("existing"); // which of the files A, B, C exist before the run
    QTest::addColumn<QList<ExistingFileChoice>>("answers");
    // One letter per file A, B, C, in the same codes that fileState returns.
    QTest::addColumn<QString>("after"); // per file: o old, m merged, n new, - absent
    QTest::addColumn<bool>("cancelled");

    using C = ExistingFileChoice;
    QTest::newRow("nothing exists") << u""_s << QList<C> {} << u"nnn"_s << false;
    // A single MergeAll answers for B too, and C, which does not exist, is written new without a
    // question.
    QTest::newRow("merge all") << u"AB"_s << QList<C> { C::MergeAll } << u"mmn"_s << false;
    QTest::newRow("skip all, a missing file is written") << u"AC"_s << QList<C> { C::SkipAll } << u"ono"_s << false;
    QTest::newRow("overwrite all") << u"ABC"_s << QList<C> { C::OverwriteAll } << u"nnn"_s << false;
    // Skip covers only A, so B brings a second question.
    QTest::newRow("skip asks again") << u"AB"_s << QList<C> { C::Skip, C::Merge } << u"omn"_s << false;
    QTest::newRow("overwrite asks again") << u"AC"_s << QList<C> { C::Overwrite, C::Merge } << u"nnm"_s << false;
    // After Cancel, later jobs do not run, so C is never created.
    QTest::newRow("cancel ends the run") << u"AB"_s << QList<C> { C::Merge, C::Cancel } << u"mo-"_s << true;
    QTest::newRow("cancel at once") << u"A"_s << QList<C> { C::Cancel } << u"o--"_s << true;
}

void TestExportJobs::existingFiles()
{
    QFETCH(QString, existing);
    QFETCH(QList<ExistingFileChoice>, answers);
    QFETCH(QString, after);
    QFETCH(bool, cancelled);

    Jobs shop;
    QList<TCategory> listed;
    for (const QString &name : { u"A"_s, u"B"_s, u"C"_s }) {
        TCategory c;
        c.ID = shop.category(name);
        c.Name = name;
        listed << c;
        if (existing.contains(name))
            writeBytes(shop.path(u"F/"_s + name + u".csv"_s), oldFile);
    }
    ExportJobListOptions options;
    options.exportFolder = shop.path(u"F"_s);
    options.exportPictures = false;
    // A valid folder builds three jobs, one per listed category.
    QVERIFY(BuildExportJobs(shop.store.dm, listed, options).built);
    // No folder, no jobs: the files would land in the working folder.
    ExportJobListOptions noFolder = options;
    noFolder.exportFolder = u"  "_s;
    // A folder of blanks is refused with a message.
    const ExportJobListOutcome refused = BuildExportJobs(shop.store.dm, listed, noFolder);
    QVERIFY(!refused.built);
    QCOMPARE(refused.message, u"请先选择导出目录！"_s);
    QCOMPARE(ListExportJobs(shop.store.dm).size(), 3); // the list built before stays

    QStringList asked;
    // Records the question text for each existing file and hands out the answers in order. Past
    // the given answers it returns Cancel, so an unexpected extra question also shows up in the
    // count check.
    const ExistingFileQuestion ask = [&](const ExistingFile &file) {
        asked << ExistingExportFileQuestion(file.path);
        return asked.size() <= answers.size() ? answers.at(asked.size() - 1) : ExistingFileChoice::Cancel;
    };
    ExportRunOptions run;
    run.format = ShopFormat::Common;
    // No failure callback, no progress, and nothing in the last argument.
    const ExportRunResult result = RunExportJobs(shop.store.dm, run, ask, nullptr, nullptr, nullptr);
    QCOMPARE(asked.size(), answers.size());
    if (!asked.isEmpty()) {
        // The question starts with a line before the path, then the path of A, then a blank line
        // before the exists text.
        QVERIFY(
            asked.constFirst().startsWith(u"将要导出的文件：\r\n"_s + shop.path(u"F/A.csv"_s) + u"\r\n\r\n已经存在"_s));
    }
    QCOMPARE(result.cancelled, cancelled);
    // firstFile is A's path even in runs cancelled at A.
    QCOMPARE(result.firstFile, shop.path(u"F/A.csv"_s));

    QString states;
    for (const QString &name : { u"A"_s, u"B"_s, u"C"_s })
        states += fileState(shop.path(u"F/"_s + name + u".csv"_s), name);
    QCOMPARE(states, after);
    // written counts the jobs whose file ended up new or merged.
    QCOMPARE(result.written, int(after.count(u'n') + after.count(u'm')));
}

void TestExportJobs::failedJob_data()
{
    QTest::addColumn<bool>("goOn");
    QTest::newRow("answered no") << false;
    QTest::newRow("answered yes") << true;
}

void TestExportJobs::failedJob()
{
    QFETCH(bool, goOn);

    Jobs shop;
    QList<TCategory> listed;
    for (const QString &name : { u"A"_s, u"B"_s, u"C"_s }) {
        TCategory c;
        c.ID = shop.category(name);
        c.Name = name;
        listed << c;
    }
    // B's description cannot be read: its job fails.
    QVERIFY(QDir().mkpath(shop.path(u"desc/folder.htm"_s)));
    shop.store.exec(u"update BaseData set 商品描述 = ? where 商品名称 = 'B'"_s, { shop.path(u"desc/folder.htm"_s) });
    ExportJobListOptions options;
    options.exportFolder = shop.path(u"F"_s);
    QVERIFY(BuildExportJobs(shop.store.dm, listed, options).built);

    QStringList failures;
    ExportRunOptions run;
    run.format = ShopFormat::Taobao4;
    RecordingProgress jobs;
    // The failure callback receives the job and the reason, and its return value decides whether
    // the run goes on after the failure.
    const ExportRunResult result = RunExportJobs(
        shop.store.dm, run, nullptr,
        [&](const ExportJob &job, const QString &reason) {
            failures << job.category + u": "_s + reason;
            return goOn;
        },
        &jobs, nullptr);
    QCOMPARE(failures.size(), 1);
    QVERIFY(failures.constFirst().startsWith(u"B: "_s));
    QVERIFY(failures.constFirst().size() > 3);
    QCOMPARE(result.failed, 1);
    // A is always written; C is written only when the run goes on after B fails.
    QCOMPARE(result.written, goOn ? 2 : 1);
    QCOMPARE(result.lastSucceeded, goOn);
    QCOMPARE(QFileInfo::exists(shop.path(u"F/C.csv"_s)), goOn);
    const auto label = [&](int n, const QString &name) -> QString {
        return u"正在导出文件(当前/总数：%1/3):\r\n"_s.arg(n) + shop.path(u"F/"_s + name + u".csv"_s);
    };
    // A label goes out before each job and a position after it. After B fails, the sequence ends
    // unless the run goes on, and then position 2, C's label and position 3 follow.
    QStringList progress { u"pos 0"_s, u"max 3"_s, label(1, u"A"_s), u"pos 1"_s, label(2, u"B"_s) };
    if (goOn)
        progress << u"pos 2"_s << label(3, u"C"_s) << u"pos 3"_s;
    QCOMPARE(jobs.calls, progress);
    // Pictures go into the folder named like each file (the default mode).
    QVERIFY(QFileInfo::exists(shop.path(u"F/A/a.tbi"_s)));
}

void TestExportJobs::singlePath_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("path");
    // .csv is added unless the name already ends in lowercase .csv; ".CSV" and ".txt" get another
    // suffix, and blank input gives an empty path.
    QTest::newRow("no extension") << u"/x/shop"_s << u"/x/shop.csv"_s;
    QTest::newRow("blanks") << u"  /x/shop.csv "_s << u"/x/shop.csv"_s;
    QTest::newRow("capitals") << u"/x/shop.CSV"_s << u"/x/shop.CSV.csv"_s;
    QTest::newRow("other extension") << u"/x/shop.txt"_s << u"/x/shop.txt.csv"_s;
    QTest::newRow("empty") << u"  "_s << u""_s;
}

void TestExportJobs::singlePath()
{
    QFETCH(QString, typed);
    QFETCH(QString, path);
    QCOMPARE(ExportFilePathFor(typed), path);
}

void TestExportJobs::singleExistingFile_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("withItems");
    QTest::addColumn<ExistingFileChoice>("answer");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("after"); // o old, m merged, n new, - absent

    using C = ExistingFileChoice;
    // Outcomes are compared as int values so the rows can be built from plain numbers.
    const int written = int(SingleExportOutcome::Written);
    const int cancelled = int(SingleExportOutcome::Cancelled);
    const int failed = int(SingleExportOutcome::Failed);
    QTest::newRow("missing: no question") << false << true << C::Cancel << written << u"n"_s;
    QTest::newRow("overwrite") << true << true << C::Overwrite << written << u"n"_s;
    QTest::newRow("merge") << true << true << C::Merge << written << u"m"_s;
    QTest::newRow("cancel") << true << true << C::Cancel << cancelled << u"o"_s;
    // With no data the export fails before writing anything, so even Overwrite leaves the old file
    // intact.
    QTest::newRow("overwrite, no data: the old file stays") << true << false << C::Overwrite << failed << u"o"_s;
    QTest::newRow("missing, no data") << false << false << C::Cancel << failed << u"-"_s;
}

void TestExportJobs::singleExistingFile()
{
    QFETCH(bool, exists);
    QFETCH(bool, withItems);
    QFETCH(ExistingFileChoice, answer);
    QFETCH(int, outcome);
    QFETCH(QString, after);

    Jobs shop;
    // The third argument decides whether A gets items; without them the export reports no data.
    const qint64 id = shop.category(u"A"_s, 0, withItems);
    const QString path = shop.path(u"out/a.csv"_s);
    if (exists)
        writeBytes(path, oldFile);
    SingleExportRequest request;
    // The typed path has no extension, and the result and the question use out/a.csv.
    request.filePath = shop.path(u"out/a"_s);
    request.format = ShopFormat::Common;
    request.categoryId = id;
    int questions = 0;
    const SingleExportResult result = ExportSingleCategory(
        shop.store.dm, request,
        [&](const ExistingFile &file) {
            ++questions;
            // QCOMPARE returns from the function it is in, so it runs inside a void lambda; the
            // outer lambda has to return a choice.
            [&] { QCOMPARE(file.path, path); }();
            return answer;
        },
        nullptr);
    // A question is asked only when the file exists; a missing file is written without asking.
    QCOMPARE(questions, exists ? 1 : 0);
    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(result.filePath, path);
    if (outcome == int(SingleExportOutcome::Failed))
        QCOMPARE(result.error, u"没有数据可以导出，请重新选择！"_s);
    const QString state = fileState(path, u"A"_s);
    QCOMPARE(state, after);
}

void TestExportJobs::singlePictureFolders_data()
{
    QTest::addColumn<ShopFormat>("format");
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<SinglePictureFolder>("folder");
    QTest::addColumn<QStringList>("files");

    using F = ShopFormat;
    using P = SinglePictureFolder;
    // Images puts the pictures in "images" beside the CSV; NamedLikeFile puts them in "shop", the
    // file name without .csv.
    QTest::newRow("taobao, images") << F::Taobao4 << true << P::Images
                                    << QStringList { u"images/a.tbi"_s, u"shop.csv"_s };
    QTest::newRow("taobao, named like the file")
        << F::Taobao5 << true << P::NamedLikeFile << QStringList { u"shop.csv"_s, u"shop/a.tbi"_s };
    // Paipai uses the shop folder even when Images is chosen, and writes the description d.htm
    // there with or without pictures.
    QTest::newRow("paipai forces the named folder")
        << F::Paipai << true << P::Images << QStringList { u"shop.csv"_s, u"shop/a.jpg"_s, u"shop/d.htm"_s };
    QTest::newRow("paipai without pictures")
        << F::Paipai << false << P::Images << QStringList { u"shop.csv"_s, u"shop/d.htm"_s };
    // Common writes its description files to the shop folder without pictures, and to images when
    // pictures are on with Images chosen.
    QTest::newRow("common, description files, no pictures")
        << F::Common << false << P::Images << QStringList { u"shop.csv"_s, u"shop/d.htm"_s };
    QTest::newRow("common, description files, images")
        << F::Common << true << P::Images << QStringList { u"images/d.htm"_s, u"shop.csv"_s };
}

void TestExportJobs::singlePictureFolders()
{
    QFETCH(ShopFormat, format);
    QFETCH(bool, pictures);
    QFETCH(SinglePictureFolder, folder);
    QFETCH(QStringList, files);

    Jobs shop;
    SingleExportRequest request;
    request.filePath = shop.path(u"out/shop.csv"_s);
    request.format = format;
    request.categoryId = shop.category(u"A"_s);
    // Description files are on for every row, so the Common rows also write d.htm.
    request.descriptionFiles = true;
    request.exportPictures = pictures;
    request.pictureFolder = folder;
    const SingleExportResult result = ExportSingleCategory(shop.store.dm, request, nullptr, nullptr);
    QCOMPARE(result.error, QString());
    QCOMPARE(int(result.outcome), int(SingleExportOutcome::Written));
    // The listing below out must match the row exactly, so no file is written elsewhere.
    QCOMPARE(filesBelow(shop.path(u"out"_s)), files);
}

QTEST_GUILESS_MAIN(TestExportJobs)
#include "tst_exportjobs.moc"
