/*
 * Exercises the shop CSV import: the up-front checks on a single file, importing one file into a
 * new or chosen category, scanning a folder into a job list of files with hidden categories,
 * running that list, and the final steps that show categories and finish the format change. Each
 * test builds a fresh TestStore, writes shop files below its home folder, calls the import
 * functions, and reads tables such as Category, ImFile, BabyData and BaseData back as pipe-joined
 * rows to compare. The expected order of calls is a scan or single-file import, then ImportJobList
 * for scanned lists, then FinishImport with the category and the format that the import reported.
 */
#include "core/config/AppHome.h"
#include "core/config/ProgressSink.h"
#include "core/import/ImportCsvFile.h"
#include "core/import/ImportRun.h"
#include "core/import/ShopCsvReader.h"
#include "core/store/JobLists.h"
#include "support/ShopFiles.h"
#include "support/TestEngine.h"
#include "support/TestFiles.h"
#include "support/TestStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace shopcsv;
using namespace Qt::StringLiterals;

// These declarations let the three enums serve as QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(shopcsv::ImportCheck)
Q_DECLARE_METATYPE(shopcsv::FolderRange)
Q_DECLARE_METATYPE(shopcsv::PictureFolderMode)

namespace {

// Builds the text of a Taobao 4 file with one row whose 宝贝名称 cell holds name. The outer braces are
// the list of rows, and each row is a list of caption-value pairs, as the two-row Taobao5File call
// further down shows.
QString taobaoFile(const QString &name)
{
    return test::Taobao4File({ { { u"宝贝名称"_s, name } } });
}

// Writes shop files below the home folder: relative path -> text.
void writeShopFiles(const test::TestStore &store, const QList<std::pair<QString, QString>> &files)
{
    // Each text goes through test::Utf16File before it is written. The paths are relative to the
    // home folder, so "root/a.csv" lands in a root folder below home.
    for (const auto &[path, text] : files)
        store.home.writeFile(path, test::Utf16File(text));
}

// The job list as "file|分类|上层分类|category<-its parent", files relative to root.
QStringList jobs(test::TestStore &store, const QString &root)
{
    // Each string in the list is one job, in the order the scan inserted the rows, because the
    // query sorts by j.id.
    QStringList out;
    // store.rows hands back each row as its cells joined by '|'. A category without a parent shows
    // as "<null>" in the fifth cell.
    const QStringList rows = store.rows(
        u"select j.文件路径, j.分类, j.上层分类, c.cName, p.cName from ImFile j join Category c on c.cID = j.cID "
        "left join Category p on p.cID = c.pID order by j.id"_s);
    for (const QString &row : rows) {
        const QStringList cells = row.split(u'|');
        // Only the file path is made relative. For example, a job for root/p_shoes_子目录/b.csv with
        // 分类 b and 上层分类 shoes, whose category b hangs under shoes, becomes
        // "p_shoes_子目录/b.csv|b|shoes|b<-shoes".
        out << QDir(root).relativeFilePath(cells.at(0)) + u'|' + cells.at(1) + u'|' + cells.at(2) + u'|' + cells.at(3)
                + u"<-"_s + cells.at(4);
    }
    return out;
}

// The categories as "name<-parent name|path relative to root|visible", by id.
QStringList categories(test::TestStore &store, const QString &root)
{
    QStringList out;
    // A fourth part, c.tID, follows the visible flag. For example, "old<-<null>|old|-1|2" is a
    // top-level category with path home/old, visible -1 and tID 2. A category whose path is root
    // itself shows "." as its path.
    const QStringList rows = store.rows(u"select c.cName, p.cName, c.cImPath, c.isVisible, c.tID from Category c "
                                        "left join Category p on p.cID = c.pID order by c.cID"_s);
    for (const QString &row : rows) {
        const QStringList cells = row.split(u'|');
        out << cells.at(0) + u"<-"_s + cells.at(1) + u'|' + QDir(root).relativeFilePath(cells.at(2)) + u'|'
                + cells.at(3) + u'|' + cells.at(4);
    }
    return out;
}

// Keeps only the last value of each progress call. The -1 defaults show that a call never came.
class RecordingSink final : public ProgressSink
{
public:
    void setMaximum(qint64 value) override { maximum = value; }
    void setPosition(qint64 value) override { position = value; }
    void setText(const QString &value) override { text = value; }
    qint64 maximum = -1;
    qint64 position = -1;
    QString text;
};

// Another program on the same store, holding its write lock.
class OtherProgram
{
public:
    // Opens a second TDm on the same home folder and begins a write at once, so the store is
    // locked from construction on.
    explicit OtherProgram(const test::TestHome &home)
    {
        QString err;
        test::openStore(m_dm, home, &err);
        lock();
    }
    // lock and release pair beginWrite with commitWrite. The test calls release to let a waiting
    // import through.
    void lock() { m_dm.beginWrite(nullptr); }
    void release() { m_dm.commitWrite(); }

private:
    TDm m_dm;
};

// Lets the other program go on when the job says that it waits.
class ReleasingSink final : public ProgressSink
{
public:
    // A null other program makes the sink only count the waits, so the lock stays held and the
    // import runs into its timeout.
    explicit ReleasingSink(OtherProgram *other)
        : m_other(other)
    { }
    void setMaximum(qint64) override { }
    void setPosition(qint64) override { }
    void setText(const QString &value) override
    {
        // Only the exact waiting text of TDm counts. Every other progress text is ignored.
        if (value != TDm::WaitingText())
            return;
        ++waits;
        // Each wait frees the other program, so after the first wait the import can take the lock.
        if (m_other)
            m_other->release();
    }
    int waits = 0;

private:
    OtherProgram *m_other;
};

} // namespace

// Each case with a _data slot runs once per row of its table.
class TestImportRun : public QObject
{
    Q_OBJECT
private slots:
    // Global data from test::addEngines makes every test below run once per engine row.
    void initTestCase_data() { test::addEngines(); }
    // SKIP_WITHOUT_ENGINE runs before each test for the current engine row.
    void init() { SKIP_WITHOUT_ENGINE(); }
    void checks_data();
    void checks();
    void singleFileCategory_data();
    void singleFileCategory();
    void folderWalk_data();
    void folderWalk();
    void folderWalkGuards();
    void pictureFolders_data();
    void pictureFolders();
    void fileAndFolderShareACategory_data();
    void fileAndFolderShareACategory();
    void existingCategoryForAFolder();
    void laterFailureKeepsEarlierFiles();
    void taobao5CarriesOverAndFinishes();
    void finishPaipai();
    void finalStepsAreOneTransaction();
    void existingCategoryChangesWithTheFinalSteps();
    void waitsForTheStore();
    void emptyJobList();
    void staleJobListImportsNothing();
};

// The rows fix the order of the checks. The category choice comes first, then whether the file
// exists as a file, then the extension, and last the picture folder, which matters only when
// pictures are imported. A row can fail several checks, and the first one wins.
void TestImportRun::checks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<qint64>("existingId");
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<QString>("pictureFolder");
    QTest::addColumn<ImportCheck>("check");
    QTest::addColumn<QString>("message");

    // The padded file and picture folder show that both are trimmed before they are checked.
    QTest::newRow("ready") << u"  shop.csv "_s << false << qint64(0) << true << u" shop "_s << ImportCheck::Ok
                           << QString();
    QTest::newRow("existing category chosen")
        << u"shop.csv"_s << true << qint64(4) << false << QString() << ImportCheck::Ok << QString();
    QTest::newRow("existing category, none chosen") << u"shop.csv"_s << true << qint64(0) << false << QString()
                                                    << ImportCheck::NoCategoryChosen << u"请先选择已有的分类..."_s;
    QTest::newRow("the choice is checked first") << u"missing.csv"_s << true << qint64(0) << true << u"none"_s
                                                 << ImportCheck::NoCategoryChosen << u"请先选择已有的分类..."_s;
    QTest::newRow("missing file") << u"missing.csv"_s << false << qint64(0) << true << u"none"_s
                                  << ImportCheck::FileMissing
                                  << u"当前导入文件不存在，无法导入，请选择CSV数据文件再导入！"_s;
    QTest::newRow("a folder is no file") << u"folder.csv"_s << false << qint64(0) << false << QString()
                                         << ImportCheck::FileMissing
                                         << u"当前导入文件不存在，无法导入，请选择CSV数据文件再导入！"_s;
    // upper.CSV exists yet is refused, so this check compares the extension by case, unlike the
    // folder scan, which lists e.CSV.
    QTest::newRow("upper-case extension")
        << u"upper.CSV"_s << false << qint64(0) << false << QString() << ImportCheck::NotCsv
        << u"当前导入不是CSV文件，无法导入，请选择CSV数据文件再导入！"_s;
    QTest::newRow("text file") << u"shop.txt"_s << false << qint64(0) << false << QString() << ImportCheck::NotCsv
                               << u"当前导入不是CSV文件，无法导入，请选择CSV数据文件再导入！"_s;
    QTest::newRow("missing picture folder")
        << u"shop.csv"_s << false << qint64(0) << true << u"none"_s << ImportCheck::PictureFolderMissing
        << u"当前导入图片目录不存在，请先选择正确的图片目录再导入数据！"_s;
    QTest::newRow("a missing picture folder does not matter without pictures")
        << u"shop.csv"_s << false << qint64(0) << false << u"none"_s << ImportCheck::Ok << QString();
}

void TestImportRun::checks()
{
    QFETCH(QString, file);
    QFETCH(bool, existing);
    QFETCH(qint64, existingId);
    QFETCH(bool, pictures);
    QFETCH(QString, pictureFolder);
    QFETCH(ImportCheck, check);
    QFETCH(QString, message);
    test::TestHome home;
    // Three real files hold "x", while folder.csv and shop are folders. missing.csv and none are
    // never made.
    for (const QString &name : { u"shop.csv"_s, u"upper.CSV"_s, u"shop.txt"_s })
        home.writeFile(name, "x");
    QDir(home.path()).mkpath(u"folder.csv"_s);
    QDir(home.path()).mkpath(u"shop"_s);
    // Maps a name into the home folder but keeps its leading spaces and adds two trailing spaces,
    // so the check has to trim. For example, "  shop.csv " becomes "  " + home.file("shop.csv") +
    // "  ". An empty name stays empty.
    const auto inHome = [&](const QString &name) {
        const QString trimmed = name.trimmed();
        return trimmed.isEmpty() ? name : name.left(name.indexOf(trimmed)) + home.file(trimmed) + u"  "_s;
    };
    // The third field is the one singleFileCategory passes as its rename flag. Here it is always
    // false.
    const ImportTarget target { existing, existingId, false };
    const ImportCheck result
        = CheckSingleFileImport({ inHome(file), ShopFormat::Taobao4, target, pictures, inHome(pictureFolder) });
    QCOMPARE(result, check);
    // Ok maps to an empty message. Every refusal maps to its own text.
    QCOMPARE(ImportCheckMessage(result), message);
}

// In the new-category row, the file's name without its last extension becomes the category name
// ("店铺.v2"), and the category stays hidden with tID 1. With an existing category, no category is
// added, its path becomes the file and it stays visible. Only with rename does it also take the
// file's name.
void TestImportRun::singleFileCategory_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("rename");
    QTest::addColumn<QStringList>("categories");

    QTest::newRow("a new category, hidden")
        << false << false << QStringList { u"old<-<null>|old|-1|2"_s, u"店铺.v2<-<null>|店铺.v2.csv|0|1"_s };
    QTest::newRow("an existing category keeps its name")
        << true << false << QStringList { u"old<-<null>|店铺.v2.csv|-1|1"_s };
    QTest::newRow("an existing category takes the file's name")
        << true << true << QStringList { u"店铺.v2<-<null>|店铺.v2.csv|-1|1"_s };
}

void TestImportRun::singleFileCategory()
{
    QFETCH(bool, existing);
    QFETCH(bool, rename);
    QFETCH(QStringList, categories);
    test::TestStore store;
    // The existing category starts visible (-1), with pID 0 and tID 2, so the expected strings can
    // tell it from a newly made one.
    store.exec(u"insert into Category(cName, cImPath, pID, tID, isVisible) values('old', ?, 0, 2, -1)"_s,
        { store.home.file(u"old"_s) });
    const qint64 old = store.value(u"select max(cID) from Category"_s).toLongLong();
    writeShopFiles(store, { { u"店铺.v2.csv"_s, taobaoFile(u"a"_s) } });

    // The trailing space on the path shows that it is trimmed. The target id is old only when an
    // existing category is wanted.
    const ImportOutcome imported = ImportSingleFile(store.dm,
        { store.home.file(u"店铺.v2.csv"_s) + u' ', ShopFormat::Taobao4, { existing, existing ? old : 0, rename },
            false, QString() },
        nullptr);
    QVERIFY2(imported.imported(), qPrintable(imported.message));
    // categories.value(0) yields 0 when the outcome lists no category.
    const qint64 categoryId = imported.categories.value(0);
    QCOMPARE(::categories(store, store.home.path()), categories);
    QCOMPARE(store.rows(u"select 宝贝名称 from BabyData where cID = "_s + QString::number(categoryId)),
        QStringList { u"a"_s });

    // No category chosen: refused before anything is stored.
    const ImportOutcome refused = ImportSingleFile(store.dm,
        { store.home.file(u"店铺.v2.csv"_s), ShopFormat::Taobao4, { true, 0, false }, false, QString() }, nullptr);
    QVERIFY(!refused.imported());
    QCOMPARE(refused.message, u"请先选择已有的分类..."_s);
    // The categories are exactly as after the first import, so the refusal wrote nothing.
    QCOMPARE(::categories(store, store.home.path()), categories);
}

// The tree holds a.csv, e.CSV and notes.txt in root, plus the sub-folders p_shoes_子目录 (holding
// p_inner_子目录), shoes and sub.csv. With a prefix or suffix set, folders lacking them are skipped,
// and the rest are named with them stripped. Each CSV file gets its own category under its
// folder's category.
void TestImportRun::folderWalk_data()
{
    QTest::addColumn<FolderRange>("range");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QStringList>("jobs");

    const QString prefix = u"p_"_s;
    const QString suffix = u"_子目录"_s;
    const QString a = u"a.csv|a|root|a<-root"_s;
    const QString e = u"e.CSV|e|root|e<-root"_s;
    // The upper-case e.CSV is listed and notes.txt is not. shoes/d.csv and sub.csv/f.csv drop out
    // because their folders lack the prefix and suffix.
    QTest::newRow("all folders, prefix and suffix") << FolderRange::All << prefix << suffix
                                                    << QStringList { a, e, u"p_shoes_子目录/b.csv|b|shoes|b<-shoes"_s,
                                                           u"p_shoes_子目录/p_inner_子目录/c.csv|c|inner|c<-inner"_s };
    QTest::newRow("the main folder only; a folder named like a CSV file counts as one")
        << FolderRange::MainOnly << prefix << suffix << QStringList { a, e, u"sub.csv|sub|root|sub<-root"_s };
    QTest::newRow("the sub-folders only") << FolderRange::SubOnly << prefix << suffix
                                          << QStringList { u"p_shoes_子目录/b.csv|b|shoes|b<-shoes"_s,
                                                 u"p_shoes_子目录/p_inner_子目录/c.csv|c|inner|c<-inner"_s };
    // Without prefix and suffix every folder is walked and keeps its full name. sub.csv is then
    // walked as a folder, not listed as a file.
    QTest::newRow("every folder without prefix and suffix")
        << FolderRange::All << QString() << QString()
        << QStringList { a, e, u"p_shoes_子目录/b.csv|b|p_shoes_子目录|b<-p_shoes_子目录"_s,
               u"p_shoes_子目录/p_inner_子目录/c.csv|c|p_inner_子目录|c<-p_inner_子目录"_s,
               u"shoes/d.csv|d|shoes|d<-shoes"_s, u"sub.csv/f.csv|f|sub.csv|f<-sub.csv"_s };
    QTest::newRow("a prefix alone") << FolderRange::SubOnly << prefix << QString()
                                    << QStringList { u"p_shoes_子目录/b.csv|b|shoes_子目录|b<-shoes_子目录"_s,
                                           u"p_shoes_子目录/p_inner_子目录/c.csv|c|inner_子目录|c<-inner_子目录"_s };
    QTest::newRow("a suffix alone") << FolderRange::SubOnly << QString() << suffix
                                    << QStringList { u"p_shoes_子目录/b.csv|b|p_shoes|b<-p_shoes"_s,
                                           u"p_shoes_子目录/p_inner_子目录/c.csv|c|p_inner|c<-p_inner"_s };
}

// A link back to an ancestor is not walked again; an empty or missing folder
// is refused instead of scanning the working folder.
void TestImportRun::folderWalkGuards()
{
    // QFile::link makes root/again point back at root. The single ImFile row proves a.csv was not
    // listed a second time through the link.
    test::TestStore store;
    const QString root = store.home.file(u"root"_s);
    writeShopFiles(store, { { u"root/a.csv"_s, taobaoFile(u"a"_s) } });
    QVERIFY(QFile::link(root, root + u"/again"_s));
    FolderImport options;
    options.folder = root;
    options.importPictures = false;
    const FolderScanOutcome scan = ScanImportFolder(store.dm, options);
    QVERIFY2(scan.scanned, qPrintable(scan.message));
    QCOMPARE(store.value(u"select count(*) from ImFile"_s), u"1"_s);

    // Empty, blank and missing folders are all refused, and the category count stays unchanged.
    for (const QString &folder : { QString(), u"  "_s, store.home.file(u"none"_s) }) {
        options.folder = folder;
        const QString categories = store.value(u"select count(*) from Category"_s);
        const FolderScanOutcome refused = ScanImportFolder(store.dm, options);
        QVERIFY(!refused.scanned);
        QVERIFY2(refused.message.startsWith(u"导入目录不存在："_s), qPrintable(refused.message));
        QCOMPARE(store.value(u"select count(*) from Category"_s), categories);
    }
}

// The expected job lists come from folderWalk_data. The AddImportJob row stands for a list left
// from an earlier scan and must not appear in the result.
void TestImportRun::folderWalk()
{
    QFETCH(FolderRange, range);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(QStringList, jobs);
    test::TestStore store;
    const QString root = store.home.file(u"root"_s);
    writeShopFiles(store,
        { { u"root/a.csv"_s, taobaoFile(u"a"_s) }, { u"root/e.CSV"_s, taobaoFile(u"e"_s) },
            { u"root/notes.txt"_s, u"x"_s }, { u"root/p_shoes_子目录/b.csv"_s, taobaoFile(u"b"_s) },
            { u"root/p_shoes_子目录/p_inner_子目录/c.csv"_s, taobaoFile(u"c"_s) },
            { u"root/shoes/d.csv"_s, taobaoFile(u"d"_s) }, { u"root/sub.csv/f.csv"_s, taobaoFile(u"f"_s) } });
    // The list of an earlier scan goes.
    AddImportJob(store.dm, u"old.csv"_s, QString(), u"old"_s, QString(), u"1"_s, true);

    FolderImport options;
    // The trailing slash and the padded prefix and suffix show that the options are trimmed and
    // normalised before the walk.
    options.folder = root + u'/';
    options.prefix = u' ' + prefix;
    options.suffix = suffix + u' ';
    options.range = range;
    options.importPictures = false;
    options.pictureMode = PictureFolderMode::Fix;
    const FolderScanOutcome scan = ScanImportFolder(store.dm, options);
    QVERIFY2(scan.scanned, qPrintable(scan.message));
    // scan.categoryId is the top category, named after the root folder.
    const qint64 top = scan.categoryId;
    QCOMPARE(::jobs(store, root), jobs);
    QCOMPARE(store.value(u"select cName from Category where cID = "_s + QString::number(top)), u"root"_s);
    // Every category made by the scan is hidden until an import succeeds.
    QCOMPARE(store.value(u"select count(*) from Category where isVisible <> 0"_s), u"0"_s);
    // importPictures is off, so every job carries 0 in 导入图片.
    QCOMPARE(store.rows(u"select distinct 导入图片 from ImFile"_s), QStringList { u"0"_s });
}

// In Same mode, each file's picture folder is the file's path without its last extension, and it
// is made even with pictures off. Fix points at an images folder beside each file. Given uses one
// folder for all; here it is home/given, hence "../given" from root. Only Same makes folders.
void TestImportRun::pictureFolders_data()
{
    QTest::addColumn<PictureFolderMode>("mode");
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<QStringList>("folders"); // 图片路径 of a.csv and sub/b.csv, relative to root
    QTest::addColumn<bool>("made");

    QTest::newRow("same, pictures on") << PictureFolderMode::Same << true << QStringList { u"a"_s, u"sub/b.v1"_s }
                                       << true;
    QTest::newRow("same, pictures off: the folders are made all the same")
        << PictureFolderMode::Same << false << QStringList { u"a"_s, u"sub/b.v1"_s } << true;
    QTest::newRow("fix") << PictureFolderMode::Fix << true << QStringList { u"images"_s, u"sub/images"_s } << false;
    QTest::newRow("given") << PictureFolderMode::Given << true << QStringList { u"../given"_s, u"../given"_s } << false;
}

void TestImportRun::pictureFolders()
{
    QFETCH(PictureFolderMode, mode);
    QFETCH(bool, pictures);
    QFETCH(QStringList, folders);
    QFETCH(bool, made);
    test::TestStore store;
    const QString root = store.home.file(u"root"_s);
    writeShopFiles(store, { { u"root/a.csv"_s, taobaoFile(u"a"_s) }, { u"root/sub/b.v1.csv"_s, taobaoFile(u"b"_s) } });

    FolderImport options;
    options.folder = root;
    options.importPictures = pictures;
    options.pictureMode = mode;
    // The leading space shows that the given folder is trimmed.
    options.givenPictureFolder = u" "_s + store.home.file(u"given"_s);
    const FolderScanOutcome scan = ScanImportFolder(store.dm, options);
    QVERIFY2(scan.scanned, qPrintable(scan.message));
    QStringList stored;
    for (const QString &row : store.rows(u"select 图片路径, 导入图片 from ImFile order by id"_s)) {
        // The first cell is the picture folder and the second the pictures flag, which is -1 when
        // pictures are on and 0 when off.
        stored << QDir(root).relativeFilePath(row.section(u'|', 0, 0));
        QCOMPARE(row.section(u'|', 1), pictures ? u"-1"_s : u"0"_s);
    }
    QCOMPARE(stored, folders);
    QCOMPARE(QFileInfo(root + u"/a"_s).isDir(), made);
    QCOMPARE(QFileInfo(root + u"/sub/b.v1"_s).isDir(), made);
}

// A CSV file and a sub-folder of the same (stripped) name share one category,
// whichever of them comes first.
void TestImportRun::fileAndFolderShareACategory_data()
{
    // In the first row the folder is named shoes outright. In the second, z_shoes has the prefix
    // z_ stripped to reach shoes.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("the folder first") << u"shoes"_s << QString();
    QTest::newRow("the file first") << u"z_shoes"_s << u"z_"_s;
}

void TestImportRun::fileAndFolderShareACategory()
{
    QFETCH(QString, folder);
    QFETCH(QString, prefix);
    test::TestStore store;
    const QString root = store.home.file(u"root"_s);
    writeShopFiles(store,
        { { u"root/shoes.csv"_s, taobaoFile(u"s"_s) }, { u"root/"_s + folder + u"/inner.csv"_s, taobaoFile(u"i"_s) } });
    FolderImport options;
    options.folder = root;
    options.prefix = prefix;
    options.importPictures = false;
    const FolderScanOutcome scan = ScanImportFolder(store.dm, options);
    QVERIFY2(scan.scanned, qPrintable(scan.message));
    // The shared category shoes keeps the file's path, shoes.csv, even when the folder is met
    // first. inner hangs under it either way.
    QCOMPARE(categories(store, root),
        (QStringList { u"root<-<null>|.|0|1"_s, u"shoes<-root|shoes.csv|0|1"_s,
            u"inner<-shoes|"_s + folder + u"/inner.csv|0|1"_s }));
    const QStringList expected { u"shoes.csv|shoes|root|shoes<-root"_s,
        folder + u"/inner.csv|inner|shoes|inner<-shoes"_s };
    // Both lists are sorted, because which job comes first depends on the row.
    QStringList listed = jobs(store, root);
    listed.sort();
    QStringList sorted = expected;
    sorted.sort();
    QCOMPARE(listed, sorted);
}

// A chosen existing category takes the place of the root folder's category.
void TestImportRun::existingCategoryForAFolder()
{
    test::TestStore store;
    const QString root = store.home.file(u"root"_s);
    writeShopFiles(store, { { u"root/a.csv"_s, taobaoFile(u"a"_s) } });
    // addCategory here makes the only category, so the count of 1 at the refusal shows that
    // nothing was added.
    const qint64 chosen = store.addCategory(u"chosen"_s);
    AddImportJob(store.dm, u"old.csv"_s, QString(), u"old"_s, QString(), u"1"_s, true);

    FolderImport options;
    options.folder = root;
    options.target = { true, 0, false };
    // The refusal comes before the old job list is touched: old.csv is still the only job.
    const FolderScanOutcome refused = ScanImportFolder(store.dm, options);
    QVERIFY(!refused.scanned);
    QCOMPARE(refused.message, u"请先选择已有的分类..."_s);
    QCOMPARE(store.value(u"select count(*) from Category"_s), u"1"_s);
    QCOMPARE(store.rows(u"select 文件路径 from ImFile"_s), QStringList { u"old.csv"_s });

    // With a chosen id, the files hang under chosen, which keeps its name and visibility while its
    // path becomes the root folder.
    options.target = { true, chosen, false };
    const FolderScanOutcome scan = ScanImportFolder(store.dm, options);
    QVERIFY2(scan.scanned, qPrintable(scan.message));
    QCOMPARE(scan.categoryId, chosen);
    QCOMPARE(jobs(store, root), QStringList { u"a.csv|a|chosen|a<-chosen"_s });
    QCOMPARE(categories(store, root).constFirst(), u"chosen<-<null>|.|-1|1"_s);

    // With rename set, the chosen category takes the root folder's name. Each scan also replaces
    // the previous list.
    options.target = { true, chosen, true };
    const FolderScanOutcome renamed = ScanImportFolder(store.dm, options);
    QVERIFY2(renamed.scanned, qPrintable(renamed.message));
    QCOMPARE(jobs(store, root), QStringList { u"a.csv|a|root|a<-root"_s });
}

// A failing file stops the list; the files before it keep their rows, their
// categories stay hidden.
void TestImportRun::laterFailureKeepsEarlierFiles()
{
    test::TestStore store;
    const QString root = store.home.file(u"root"_s);
    // c.csv is a Paipai file in a list run as Taobao 4, so the run stops at the third of four
    // files, and d.csv is never read.
    writeShopFiles(store,
        { { u"root/a.csv"_s, taobaoFile(u"a"_s) }, { u"root/b.csv"_s, taobaoFile(u"b"_s) },
            { u"root/c.csv"_s, test::PaipaiFile({ { { u"商品名称"_s, u"c"_s } } }) },
            { u"root/d.csv"_s, taobaoFile(u"d"_s) } });
    FolderImport options;
    options.folder = root;
    options.importPictures = false;
    const FolderScanOutcome scan = ScanImportFolder(store.dm, options);
    QVERIFY2(scan.scanned, qPrintable(scan.message));

    RecordingSink run;
    RecordingSink file;
    // The first sink gets the run's progress and the second each file's.
    const ImportOutcome outcome = ImportJobList(store.dm, ShopFormat::Taobao4, { &run, &file });
    QVERIFY(!outcome.imported());
    QCOMPARE(outcome.message,
        u"当前CSV文件【"_s + root + u"/c.csv】\r\n不是淘宝助理格式，无法导入。\r\n\r\n请偿试使用拍拍助理格式导入！"_s);
    QCOMPARE(store.rows(u"select c.cName, b.宝贝名称 from BabyData b join Category c on c.cID = b.cID order by b.ID"_s),
        (QStringList { u"a|a"_s, u"b|b"_s }));
    QCOMPARE(store.value(u"select count(*) from Category where isVisible <> 0"_s), u"0"_s);
    // Five categories are counted: root plus one for each of the four files, all made by the scan
    // whether imported or not.
    QCOMPARE(store.value(u"select count(*) from Category"_s), u"5"_s);
    // The run sink last reported file 2 of 4, b.csv, so the failing c.csv left no progress step of
    // its own on it.
    QCOMPARE(run.maximum, 4);
    QCOMPARE(run.position, 2);
    QCOMPARE(run.text, u"正在导入文件(当前/总数：2/4):"_s + root + u"/b.csv"_s);
}

// The first file of a Taobao list is a 5.x file: every later file is read as
// 5.x, its rows stored in BabyData as Taobao 4 rows, and the final steps
// turn the format back to Taobao 4.
void TestImportRun::taobao5CarriesOverAndFinishes()
{
    test::TestStore store;
    const QString root = store.home.file(u"root"_s);
    // b.csv is written by hand as the Taobao 5 caption line and one row, not through Taobao5File,
    // and is still read as 5.x because the first file of the list was.
    const QString captionsOnly = test::Taobao5Captions().join(u'\t') + u"\r\n"_s
        + test::ShopLine(test::Taobao5Captions(),
            { { u"宝贝名称"_s, u"b"_s }, { u"出售方式"_s, u"1"_s }, { u"新图片"_s, u"q:1:0:;r:2:1:;"_s } })
        + u"\r\n"_s;
    writeShopFiles(store,
        { { u"root/a.csv"_s,
              test::Taobao5File(
                  { { { u"宝贝名称"_s, u"a"_s }, { u"出售方式"_s, u"2"_s }, { u"新图片"_s, u"p:1:0:;"_s } } }) },
            { u"root/b.csv"_s, captionsOnly } });
    // Each file's picture folder, named after the file without its extension, holds the .tbi
    // picture that its 新图片 cell names.
    store.home.writeFile(u"root/a/p.tbi"_s, "p");
    store.home.writeFile(u"root/b/q.tbi"_s, "q");
    const qint64 other = store.addCategory(u"other"_s);
    // The kept row sits in another category and must come through the final steps unchanged.
    store.exec(u"insert into BabyData(宝贝名称, 新图片, cID) values('kept', 'k:1:0:;', ?)"_s, { other });

    FolderImport options;
    options.folder = root;
    const FolderScanOutcome scan = ScanImportFolder(store.dm, options);
    QVERIFY2(scan.scanned, qPrintable(scan.message));
    // Taobao4 is asked for, but the outcome reports Taobao5, the format the list was actually read
    // in. That format must be handed on to FinishImport.
    const ImportOutcome imported = ImportJobList(store.dm, ShopFormat::Taobao4, {});
    QVERIFY2(imported.imported(), qPrintable(imported.message));
    QCOMPARE(imported.format, ShopFormat::Taobao5);
    QCOMPARE(store.rows(u"select 宝贝名称, 出售方式, 图片1 from BabyData where cID <> "_s + QString::number(other)
                 + u" order by ID"_s),
        (QStringList { u"a|a|p"_s, u"b|b|q"_s }));
    QCOMPARE(store.value(u"select count(*) from BabyNewData"_s), u"0"_s);
    // Pictures are copied into images below home as .jpg files named after their 新图片 entries.
    QVERIFY(QFileInfo(store.home.file(u"images/p.jpg"_s)).isFile());
    QVERIFY(QFileInfo(store.home.file(u"images/q.jpg"_s)).isFile());

    // Passing the top category from the scan finishes the whole tree. Afterwards no hidden
    // category is left.
    const ImportOutcome finished = FinishImport(store.dm, scan.categoryId, imported.format);
    QVERIFY2(finished.imported(), qPrintable(finished.message));
    QCOMPARE(finished.format, ShopFormat::Taobao4);
    QCOMPARE(store.value(u"select count(*) from BabyNewData"_s), u"0"_s);
    // The finish lowers the second field of each 新图片 entry by one. For example, "q:1:0:;r:2:1:;"
    // becomes "q:0:0:;r:1:1:;". The kept row in the other category stays "k:1:0:;".
    QCOMPARE(store.rows(u"select 宝贝名称, 出售方式, 新图片, 图片1 from BabyData order by ID"_s),
        (QStringList { u"kept|<null>|k:1:0:;|<null>"_s, u"a|a|p:0:0:;|p"_s, u"b|b|q:0:0:;r:1:1:;|q"_s }));
    // The common rows of the new categories, linked to their sources.
    QCOMPARE(store.rows(u"select s.宝贝名称, b.商品名称, b.出售方式 from BabyData s join BaseData b on b.bID = s.bID "
                        "order by s.ID"_s),
        (QStringList { u"a|a|拍卖"_s, u"b|b|一口价"_s }));
    QCOMPARE(store.rows(u"select cName from Category where isVisible = 0 order by cID"_s), QStringList {});
}

// A Paipai file goes in hidden, becomes visible with FinishImport, and its rows reach BaseData
// through PPData. The 价格 cell arrives as 商品价格.
void TestImportRun::finishPaipai()
{
    test::TestStore store;
    writeShopFiles(
        store, { { u"pp.csv"_s, test::PaipaiFile({ { { u"商品名称"_s, u"p"_s }, { u"价格"_s, u"9.5"_s } } }) } });
    const ImportOutcome imported = ImportSingleFile(
        store.dm, { store.home.file(u"pp.csv"_s), ShopFormat::Paipai, {}, false, QString() }, nullptr);
    QVERIFY2(imported.imported(), qPrintable(imported.message));
    const qint64 category = imported.categories.value(0);
    QCOMPARE(store.value(u"select isVisible from Category"_s), u"0"_s);
    const ImportOutcome finished = FinishImport(store.dm, category, imported.format);
    QVERIFY2(finished.imported(), qPrintable(finished.message));
    QCOMPARE(finished.format, ShopFormat::Paipai);
    QCOMPARE(store.value(u"select isVisible from Category"_s), u"-1"_s);
    QCOMPARE(store.rows(u"select b.商品名称, b.商品价格 from PPData s join BaseData b on b.bID = s.bID"_s),
        QStringList { u"p|9.5"_s });

    // An id that names no category makes FinishImport fail with a message rather than succeed on
    // nothing.
    const ImportOutcome missing = FinishImport(store.dm, category + 100, ShopFormat::Paipai);
    QVERIFY(!missing.imported());
    QVERIFY(!missing.message.isEmpty());
}

// The final steps commit together: when one fails, the category stays hidden
// with its rows, ready for another try.
void TestImportRun::finalStepsAreOneTransaction()
{
    test::TestStore store;
    // The file holds Taobao 5 rows but is imported as Taobao4, so the outcome reports Taobao5 and
    // the finish has a conversion to do.
    writeShopFiles(store,
        { { u"t5.csv"_s, test::Taobao5File({ { { u"宝贝名称"_s, u"a"_s } }, { { u"宝贝名称"_s, u"b"_s } } }) } });
    const ImportOutcome imported = ImportSingleFile(
        store.dm, { store.home.file(u"t5.csv"_s), ShopFormat::Taobao4, {}, false, QString() }, nullptr);
    QVERIFY2(imported.imported(), qPrintable(imported.message));
    const qint64 category = imported.categories.value(0);
    QCOMPARE(imported.format, ShopFormat::Taobao5);
    const auto state = [&] {
        // One row as visible|BabyNewData count|BabyData count|BaseData count. The isVisible
        // subquery assumes the store holds this one category.
        return store.rows(u"select (select isVisible from Category), (select count(*) from BabyNewData), "
                          "(select count(*) from BabyData), (select count(*) from BaseData)"_s);
    };

    // The last step cannot run.
    store.exec(u"alter table BaseData rename to BaseDataAway"_s);
    // Renaming BaseData away makes the step that writes BaseData fail.
    const ImportOutcome failed = FinishImport(store.dm, category, imported.format);
    QVERIFY(!failed.imported());
    QVERIFY2(failed.message.contains(u"BaseData"_s), qPrintable(failed.message));
    // The table is renamed back before state() runs, since its query reads BaseData.
    store.exec(u"alter table BaseDataAway rename to BaseData"_s);
    // "0|0|2|0" shows the category still hidden, its two rows kept and no BaseData rows, so
    // nothing of the failed finish stayed.
    QCOMPARE(state(), QStringList { u"0|0|2|0"_s });
    QCOMPARE(failed.format, ShopFormat::Taobao5);

    // The format reported by the failed finish is still Taobao5, so this second try runs the whole
    // set of final steps again.
    const ImportOutcome finished = FinishImport(store.dm, category, failed.format);
    QVERIFY2(finished.imported(), qPrintable(finished.message));
    QCOMPARE(state(), QStringList { u"-1|0|2|2"_s });
    QCOMPARE(finished.format, ShopFormat::Taobao4);
}

// An existing category takes its new name and path only with the final steps.
void TestImportRun::existingCategoryChangesWithTheFinalSteps()
{
    test::TestStore store;
    const qint64 old = store.addCategory(u"old"_s, 0, true, u"old.csv"_s);
    writeShopFiles(store, { { u"new.csv"_s, taobaoFile(u"a"_s) } });
    // Passing a CategoryUpdate defers the change of name and path to FinishImport. Without it,
    // singleFileCategory shows the change made at import time.
    CategoryUpdate update;
    const ImportOutcome imported = ImportSingleFile(store.dm,
        { store.home.file(u"new.csv"_s), ShopFormat::Taobao4, { true, old, true }, false, QString() }, nullptr,
        &update);
    QVERIFY2(imported.imported(), qPrintable(imported.message));
    const qint64 category = imported.categories.value(0);
    // The outcome already names the old id, even though the rows wait in a second hidden category
    // named new, as the next comparison shows.
    QCOMPARE(category, old);
    // Until then the rows wait in a hidden category.
    const QString rows = u"select c.cName, c.cImPath, c.isVisible, count(b.ID) from Category c "
                         "left join BabyData b on b.cID = c.cID group by c.cID order by c.cID"_s;
    QCOMPARE(store.rows(rows),
        (QStringList { u"old|old.csv|-1|0"_s, u"new|"_s + store.home.file(u"new.csv"_s) + u"|0|1"_s }));
    // The same update must be handed to FinishImport. Afterwards one category is left, carrying
    // the new name, path, visibility and the row, and BaseData holds old's id.
    const ImportOutcome finished = FinishImport(store.dm, category, imported.format, update);
    QVERIFY2(finished.imported(), qPrintable(finished.message));
    QCOMPARE(store.rows(rows), QStringList { u"new|"_s + store.home.file(u"new.csv"_s) + u"|-1|1"_s });
    QCOMPARE(store.rows(u"select 商品名称, cID from BaseData"_s), QStringList { u"a|"_s + QString::number(old) });
}

// Another program holds the store's write lock: the import waits, says so,
// and goes on once the lock is free; when it is not freed in time, the job
// fails naming the database file, and nothing of it shows.
void TestImportRun::waitsForTheStore()
{
    test::TestStore store;
    writeShopFiles(store, { { u"a.csv"_s, taobaoFile(u"a"_s) } });
    const QString file = store.home.file(u"a.csv"_s);
    const ShopFormat format = ShopFormat::Taobao4;
    // The category is added hidden, as the 0 in the last comparison shows.
    const qint64 category = store.addCategory(u"a"_s, 0, false);
    {
        OtherProgram other(store.home);
        ReleasingSink sink(&other);
        const ImportOutcome imported = ImportCsvFile(store.dm, file, category, format, &sink, {});
        QVERIFY2(imported.imported(), qPrintable(imported.message));
        // Exactly one wait is reported, because the sink freed the lock on the first one.
        QCOMPARE(sink.waits, 1);
    }
    QCOMPARE(store.value(u"select count(*) from BabyData"_s), u"1"_s);

    // The second other program never releases during the import, so this lock timeout decides when
    // the job gives up.
    store.dm.setLockTimeout(100);
    OtherProgram other(store.home);
    ReleasingSink sink(nullptr);
    // The message names the database by its name on PostgreSQL and otherwise by the native path of
    // the database file.
    const QString where = test::onPostgres() ? store.dm.Adc().databaseName() : test::native(AppHome::databaseFile());
    const QString busy = where + u"：数据库正被另一个程序写入，等待超时"_s;
    const ImportOutcome waited = ImportCsvFile(store.dm, file, category, format, &sink, {});
    QVERIFY(!waited.imported());
    QVERIFY2(waited.message.endsWith(busy), qPrintable(waited.message));
    QVERIFY(sink.waits > 0);
    // FinishImport meets the same held lock and fails with the same ending.
    const ImportOutcome finish = FinishImport(store.dm, category, format);
    QVERIFY(!finish.imported());
    QVERIFY2(finish.message.endsWith(busy), qPrintable(finish.message));
    other.release();
    // Only the first import's row exists and the category is still hidden, so the timed-out import
    // and finish stored nothing.
    QCOMPARE(
        store.rows(u"select isVisible, (select count(*) from BabyData) from Category"_s), QStringList { u"0|1"_s });
}

void TestImportRun::emptyJobList()
{
    test::TestStore store;
    // A fresh store has no job list, so ImportJobList refuses with NoImportJobsMessage.
    QVERIFY(!HasImportJobs(store.dm));
    const ImportOutcome outcome = ImportJobList(store.dm, ShopFormat::Taobao4, {});
    QVERIFY(!outcome.imported());
    QCOMPARE(outcome.message, NoImportJobsMessage());
    QCOMPARE(outcome.message,
        u"当前没有CSV文件可导入，请先按上面的步骤操作，点击“查询导入文件”之后，表格里面有记录才可以导入！"_s);
}

// A job list kept from before one of its categories was deleted: the rows
// would land in a category the window no longer shows.
void TestImportRun::staleJobListImportsNothing()
{
    // The scan makes categories root, a and b. Deleting b leaves the list naming a category that
    // is gone.
    test::TestStore store;
    writeShopFiles(store, { { u"root/a.csv"_s, taobaoFile(u"a"_s) }, { u"root/b.csv"_s, taobaoFile(u"b"_s) } });
    FolderImport options;
    options.folder = store.home.file(u"root"_s);
    options.importPictures = false;
    const FolderScanOutcome scan = ScanImportFolder(store.dm, options);
    QVERIFY2(scan.scanned, qPrintable(scan.message));
    QVERIFY(!ImportJobsNameDeletedCategories(store.dm));
    store.exec(u"delete from Category where cName = 'b'"_s);

    QVERIFY(ImportJobsNameDeletedCategories(store.dm));
    // The whole list is refused before any file is read, which is why even a.csv stores no rows.
    const ImportOutcome refused = ImportJobList(store.dm, ShopFormat::Taobao4, {});
    QVERIFY(!refused.imported());
    QCOMPARE(refused.message, u"导入列表中的分类已被删除，请重新查询导入文件！"_s);
    QCOMPARE(store.value(u"select count(*) from BabyData"_s), u"0"_s); // not even a's rows

    // A fresh scan makes the list whole again.
    const FolderScanOutcome again = ScanImportFolder(store.dm, options);
    QVERIFY2(again.scanned, qPrintable(again.message));
    const ImportOutcome imported = ImportJobList(store.dm, ShopFormat::Taobao4, {});
    QVERIFY2(imported.imported(), qPrintable(imported.message));
    QCOMPARE(store.value(u"select count(*) from BabyData"_s), u"2"_s);
}

// The test runs without a GUI application. The .moc include is needed because a Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestImportRun)
#include "tst_importrun.moc"
