#include "core/config/PathUtils.h"
#include "core/content/DescriptionFiles.h"
#include "core/content/FileCopy.h"
#include "core/content/PictureCopier.h"
#include "core/content/PictureFiles.h"
#include "core/content/ProgressCaption.h"
#include "core/content/SafeNames.h"
#include "support/TestFiles.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace shopcsv;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(shopcsv::TransferDirection)
Q_DECLARE_METATYPE(shopcsv::PictureFolderMode)

using test::listing;
using test::native;
using test::readAll;
using test::writeFiles;

class TestContentHelpers : public QObject
{
    Q_OBJECT
private slots:
    void progressCaption();

    void copyFileForced();
    void copyFailureKeepsTarget_data();
    void copyFailureKeepsTarget();

    void safeNames_data();
    void safeNames();

    void pictureNames_data();
    void pictureNames();
    void pictureEntriesFollowTheirPatterns();
    void copyPictureList_data();
    void copyPictureList();
    void copyPictureListStaysInsideFolders();
    void copierCopiesEachPictureOnce();
    void copyRelative_data();
    void copyRelative();

    void pictureFolderFor_data();
    void pictureFolderFor();

    void uniqueDescPath();
    void writeDescFile_data();
    void writeDescFile();
    void writeDescFileNamesAndFailures();
    void classifyDescValue_data();
    void classifyDescValue();
    void copyDescFileToStore();
};

void TestContentHelpers::progressCaption()
{
    QCOMPARE(ProgressCaption(TransferDirection::Import), u"正在导入数据..."_s);
    QCOMPARE(ProgressCaption(TransferDirection::Export), u"正在导出数据..."_s);
}

void TestContentHelpers::copyFileForced()
{
    test::TestHome home;
    const QString source = home.writeFile(u"src/宝贝.jpg"_s, "new");
    const QString target = native(home.file(u"out/深/层/宝贝.jpg"_s));

    QCOMPARE(CopyFileForced(source, target), target);
    QCOMPARE(readAll(target), QByteArray("new"));

    // An existing target is replaced, and no temporary file stays beside it.
    home.writeFile(u"src/宝贝.jpg"_s, "newer");
    QCOMPARE(CopyFileForced(source, target), target);
    QCOMPARE(listing(home.file(u"out"_s)), QStringList { u"深/层/宝贝.jpg=newer"_s });
}

void TestContentHelpers::copyFailureKeepsTarget_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("missing source") << "src/none.jpg";
    QTest::newRow("source is a folder") << "src";
    QTest::newRow("empty source") << "";
}

void TestContentHelpers::copyFailureKeepsTarget()
{
    QFETCH(QString, source);
    test::TestHome home;
    const QString target = home.writeFile(u"out/a.jpg"_s, "old");
    QDir().mkpath(home.file(u"src"_s));
    const QString sourcePath = source.isEmpty() ? QString() : home.file(source);

    QCOMPARE(CopyFileForced(sourcePath, target), QString());
    QCOMPARE(listing(home.file(u"out"_s)), QStringList { u"a.jpg=old"_s });
}

void TestContentHelpers::safeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pictureName");
    QTest::addColumn<bool>("relativePath");

    QTest::newRow("plain") << "a" << true << true;
    QTest::newRow("chinese with extension") << "宝贝.jpg" << true << true;
    QTest::newRow("dots inside a name") << "a..b" << true << true;
    QTest::newRow("sub-folder") << "a/b" << false << true;
    QTest::newRow("windows sub-folder") << "a\\b" << false << true;
    QTest::newRow("dot folder") << "./a" << false << true;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("dot") << "." << false << false;
    QTest::newRow("dot dot") << ".." << false << false;
    QTest::newRow("up") << "../x" << false << false;
    QTest::newRow("windows up") << "..\\x" << false << false;
    QTest::newRow("up in the middle") << "sub/../../x" << false << false;
    QTest::newRow("up at the end") << "sub/.." << false << false;
    QTest::newRow("absolute") << "/etc/passwd" << false << false;
    QTest::newRow("windows rooted") << "\\x" << false << false;
    QTest::newRow("drive") << "C:\\x" << false << false;
    QTest::newRow("drive relative") << "C:x" << false << false;
    QTest::newRow("doubled separator") << "a//b" << false << false;
    QTest::newRow("trailing separator") << "a/" << false << false;
    QTest::newRow("nul") << QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b") << false << false;
}

void TestContentHelpers::safeNames()
{
    QFETCH(QString, name);
    QFETCH(bool, pictureName);
    QFETCH(bool, relativePath);
    QCOMPARE(IsSafePictureName(name), pictureName);
    QCOMPARE(IsSafeRelativePath(name), relativePath);
}

void TestContentHelpers::pictureNames_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("two entries") << "a:1:0:|;b:1:1:|;" << QStringList { u"a"_s, u"b"_s };
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("malformed entry skipped") << "bad;c:0:0:;d:x:0:;e:0:9:" << QStringList { u"c"_s, u"e"_s };
    QTest::newRow("empty name") << ":0:0:;f:0:0:" << QStringList { QString(), u"f"_s };
    QTest::newRow("line break splits a name") << "g\r\nh:0:0:;" << QStringList { u"g"_s, u"h"_s };
}

void TestContentHelpers::pictureNames()
{
    QFETCH(QString, list);
    QFETCH(QStringList, names);
    QCOMPARE(PictureNamesOf(list), names);
}

// The scans find what the patterns ([^;:]*?):\d:\d: and ([^;:]*?):F:\d: find, on any list.
void TestContentHelpers::pictureEntriesFollowTheirPatterns()
{
    const QRegularExpression any(u"([^;:]*?):\\d:\\d:"_s);
    const QRegularExpression main(u"([^;:]*?):1:\\d:"_s);
    const QString alphabet = u"a::::;;0129\u0663\n"_s;
    QRandomGenerator random(6);
    for (int n = 0; n < 40000; ++n) {
        QString list = n == 0 ? u"a:1:0:1:0:;b:x:1:2:3:;:1:1:\nc:1:9:"_s : QString();
        for (int length = random.bounded(16); length > 0; --length)
            list += alphabet.at(random.bounded(int(alphabet.size())));
        QStringList all;
        QStringList flagged;
        for (QRegularExpressionMatchIterator it = any.globalMatch(list); it.hasNext();)
            all += it.next().captured(1).split(u'\n');
        for (QRegularExpressionMatchIterator it = main.globalMatch(list); it.hasNext();)
            flagged += it.next().captured(1);
        QCOMPARE(PictureNamesOf(list), all);
        QCOMPARE(PictureNamesWithFlag(list, u'1', 100), flagged);
        QCOMPARE(PictureNamesWithFlag(list, u'1', 1), flagged.mid(0, 1));
    }
}

void TestContentHelpers::copyPictureList_data()
{
    QTest::addColumn<TransferDirection>("direction");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sourceFiles");
    QTest::addColumn<QStringList>("existingTargets");
    QTest::addColumn<QString>("lastCopied");
    QTest::addColumn<QStringList>("targets");

    const auto in = TransferDirection::Import;
    const auto out = TransferDirection::Export;
    QTest::newRow("import tbi to jpg") << in << QStringList { u"a"_s, u"b"_s }
                                       << QStringList { u"a.tbi=A"_s, u"b.tbi=B"_s, u"b.jpg=X"_s } << QStringList()
                                       << "b.jpg" << QStringList { u"a.jpg=A"_s, u"b.jpg=B"_s };
    QTest::newRow("export gif only") << out << QStringList { u"x"_s } << QStringList { u"x.gif=G"_s } << QStringList()
                                     << "x.tbi" << QStringList { u"x.tbi=G"_s };
    QTest::newRow("export prefers jpg") << out << QStringList { u"x"_s } << QStringList { u"x.jpg=J"_s, u"x.gif=G"_s }
                                        << QStringList() << "x.tbi" << QStringList { u"x.tbi=J"_s };
    QTest::newRow("last successful copy") << in << QStringList { u"a"_s, u"gone"_s } << QStringList { u"a.tbi=A"_s }
                                          << QStringList() << "a.jpg" << QStringList { u"a.jpg=A"_s };
    QTest::newRow("missing source keeps target")
        << in << QStringList { u"gone"_s } << QStringList() << QStringList { u"gone.jpg=old"_s } << ""
        << QStringList { u"gone.jpg=old"_s };
    QTest::newRow("existing target replaced")
        << in << QStringList { u"a"_s } << QStringList { u"a.tbi=A"_s } << QStringList { u"a.jpg=old"_s } << "a.jpg"
        << QStringList { u"a.jpg=A"_s };
    QTest::newRow("empty list") << out << QStringList() << QStringList() << QStringList() << "" << QStringList();
}

void TestContentHelpers::copyPictureList()
{
    QFETCH(TransferDirection, direction);
    QFETCH(QStringList, names);
    QFETCH(QStringList, sourceFiles);
    QFETCH(QStringList, existingTargets);
    QFETCH(QString, lastCopied);
    QFETCH(QStringList, targets);

    test::TestHome home;
    writeFiles(home, u"src"_s, sourceFiles);
    writeFiles(home, u"dst/pics"_s, existingTargets);
    const QString sourceFolder = native(home.file(u"src"_s));
    const QString targetFolder = native(home.file(u"dst/pics"_s));

    const QString result = CopyPictureList(names, sourceFolder, targetFolder, direction);
    QCOMPARE(result, lastCopied.isEmpty() ? QString() : JoinPath(targetFolder, lastCopied));
    QVERIFY(QFileInfo(targetFolder).isDir()); // made even when nothing is copied
    QCOMPARE(listing(targetFolder), targets);
}

void TestContentHelpers::copyPictureListStaysInsideFolders()
{
    test::TestHome home;
    // What each hostile name would reach: x.tbi beside the source folder,
    // an absolute path, and a file in a sub-folder.
    home.writeFile(u"x.tbi"_s, "outside");
    home.writeFile(u"src/a/b.tbi"_s, "nested");
    home.writeFile(u"src/ok.tbi"_s, "fine");
    const QString absolute = home.writeFile(u"abs.tbi"_s, "absolute");
    const QStringList names { u"../x"_s, u"..\\x"_s, u"a/b"_s, QDir::toNativeSeparators(StripExtension(absolute)),
        u"..\\..\\x"_s, u".."_s, u"ok"_s };

    const QString targetFolder = native(home.file(u"dst/images"_s));
    QCOMPARE(CopyPictureList(names, native(home.file(u"src"_s)), targetFolder, TransferDirection::Import),
        JoinPath(targetFolder, u"ok.jpg"_s));
    QCOMPARE(listing(home.file(u"dst"_s)), QStringList { u"images/ok.jpg=fine"_s });
    QVERIFY(!QFileInfo::exists(home.file(u"x.jpg"_s)));
    QVERIFY(!QFileInfo::exists(home.file(u"abs.jpg"_s)));

    // A target folder that cannot be made copies nothing.
    home.writeFile(u"blocked"_s, "a file");
    QCOMPARE(CopyPictureList({ u"ok"_s }, native(home.file(u"src"_s)), native(home.file(u"blocked/images"_s)),
                 TransferDirection::Import),
        QString());
}

void TestContentHelpers::copierCopiesEachPictureOnce()
{
    test::TestHome home;
    home.writeFile(u"images/a.jpg"_s, "a1");
    home.writeFile(u"images/b.gif"_s, "b1");
    const QString store = native(home.file(u"images"_s));
    const QString target = native(home.file(u"out"_s));

    PictureCopier copier;
    // The second "a" counts as copied: the last success is a.tbi.
    const QStringList names { u"a"_s, u"b"_s, u"a"_s, u"c"_s };
    QCOMPARE(copier.copyPictureList(names, store, target, TransferDirection::Export), JoinPath(target, u"a.tbi"_s));

    // The store changes; the same run does not copy the same pictures again,
    // and a picture that was missing is not looked for again.
    home.writeFile(u"images/a.jpg"_s, "a2");
    home.writeFile(u"images/b.jpg"_s, "b2");
    home.writeFile(u"images/c.jpg"_s, "c2");
    QCOMPARE(copier.copyPictureList(names, store, target, TransferDirection::Export), JoinPath(target, u"a.tbi"_s));
    QCOMPARE(listing(target), (QStringList { u"a.tbi=a1"_s, u"b.tbi=b1"_s }));

    // Another source for the same target is another copy.
    const QString other = home.writeFile(u"other/a.jpg"_s, "other");
    QCOMPARE(copier.copyFile(other, JoinPath(target, u"a.tbi"_s)), JoinPath(target, u"a.tbi"_s));
    QCOMPARE(readAll(JoinPath(target, u"a.tbi"_s)), QByteArray("other"));

    // A new run starts afresh.
    copier.clear();
    copier.copyPictureList(names, store, target, TransferDirection::Export);
    QCOMPARE(listing(target), (QStringList { u"a.tbi=a2"_s, u"b.tbi=b2"_s, u"c.tbi=c2"_s }));
}

void TestContentHelpers::copyRelative_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QStringList>("targets");

    QTest::newRow("plain") << "p1.jpg" << QStringList { u"p1.jpg=p1"_s };
    QTest::newRow("sub-folder") << "sub/p2.png" << QStringList { u"sub/p2.png=p2"_s };
    QTest::newRow("windows sub-folder") << "sub\\p2.png" << QStringList { u"sub/p2.png=p2"_s };
    QTest::newRow("up") << "../up.jpg" << QStringList();
    QTest::newRow("up through a sub-folder") << "sub/../../up.jpg" << QStringList();
    QTest::newRow("windows up") << "..\\up.jpg" << QStringList();
    QTest::newRow("missing") << "none.jpg" << QStringList();
}

void TestContentHelpers::copyRelative()
{
    QFETCH(QString, relativePath);
    QFETCH(QStringList, targets);

    test::TestHome home;
    home.writeFile(u"shop/p1.jpg"_s, "p1");
    home.writeFile(u"shop/sub/p2.png"_s, "p2");
    home.writeFile(u"up.jpg"_s, "outside");
    QDir().mkpath(home.file(u"store/images"_s));

    PictureCopier copier;
    const QString result
        = copier.copyRelative(relativePath, native(home.file(u"shop"_s)), native(home.file(u"store/images"_s)));
    QCOMPARE(result.isEmpty(), targets.isEmpty());
    QCOMPARE(listing(home.file(u"store"_s)), targets.replaceInStrings(QRegularExpression(u"^"_s), u"images/"_s));
}

void TestContentHelpers::pictureFolderFor_data()
{
    QTest::addColumn<PictureFolderMode>("mode");
    QTest::addColumn<QString>("csvFolder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("useNameAsIs");
    QTest::addColumn<QString>("expected"); // below the home folder; "=" the given folder
    QTest::addColumn<bool>("made");

    QTest::newRow("same drops the extension") << PictureFolderMode::Same << "shop"
                                              << "a.b.csv" << false << "shop/a.b" << true;
    QTest::newRow("same keeps the name") << PictureFolderMode::Same << "shop"
                                         << "a.b.csv" << true << "shop/a.b.csv" << false;
    QTest::newRow("same without extension") << PictureFolderMode::Same << "shop"
                                            << "女装" << false << "shop/女装" << true;
    QTest::newRow("dot in the folder only") << PictureFolderMode::Same << "v1.2"
                                            << "宝贝" << false << "v1.2/宝贝" << true;
    QTest::newRow("folder with separator") << PictureFolderMode::Same << "shop/"
                                           << "a.csv" << false << "shop/a" << true;
    QTest::newRow("fix") << PictureFolderMode::Fix << "shop"
                         << "a.csv" << false << "shop/images" << false;
    QTest::newRow("given") << PictureFolderMode::Given << "shop"
                           << "a.csv" << false << "=" << false;
    QTest::newRow("other value") << PictureFolderMode(7) << "shop"
                                 << "a.csv" << false << "=" << false;
}

void TestContentHelpers::pictureFolderFor()
{
    QFETCH(PictureFolderMode, mode);
    QFETCH(QString, csvFolder);
    QFETCH(QString, name);
    QFETCH(bool, useNameAsIs);
    QFETCH(QString, expected);
    QFETCH(bool, made);

    test::TestHome home;
    const QString given = native(home.file(u"given"_s));
    const QString folder = native(home.file(csvFolder));
    const QString result = PictureFolderFor(mode, folder, given, name, useNameAsIs);
    QCOMPARE(result, expected == u"="_s ? given : native(home.file(expected)));
    QCOMPARE(QFileInfo(result).isDir(), made);
}

void TestContentHelpers::uniqueDescPath()
{
    test::TestHome home;
    const QString desc = native(home.file(u"desc"_s));
    QCOMPARE(UniqueDescPath(u"a.htm"_s), JoinPath(desc, u"a.htm"_s));
    QVERIFY(QFileInfo(desc).isDir());

    home.writeFile(u"desc/a.htm"_s, "");
    home.writeFile(u"desc/a0.htm"_s, "");
    // The counter takes the place of the last one: names stay short however many copies there are.
    QCOMPARE(UniqueDescPath(u"a.htm"_s), JoinPath(desc, u"a1.htm"_s));
    for (int i = 1; i < 150; ++i)
        home.writeFile(u"desc/a%1.htm"_s.arg(i), "");
    QCOMPARE(UniqueDescPath(u"a.htm"_s), JoinPath(desc, u"a150.htm"_s));

    home.writeFile(u"desc/readme"_s, "");
    QCOMPARE(UniqueDescPath(u"readme"_s), JoinPath(desc, u"readme0"_s));
    home.writeFile(u"desc/x.y.html"_s, "");
    QCOMPARE(UniqueDescPath(u"x.y.html"_s), JoinPath(desc, u"x.y0.html"_s));
}

void TestContentHelpers::writeDescFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << "" << QByteArray("\r\n");
    QTest::newRow("doubled quotes") << "<p class=\"\"x\"\">a</p>" << QByteArray("<p class=\"x\">a</p>\r\n");
    QTest::newRow("three quotes") << "\"\"\"" << QByteArray("\"\"\r\n");
    QTest::newRow("four quotes, a lone one at the end") << "a\"\"\"\"b\"" << QByteArray("a\"\"b\"\r\n");
    QTest::newRow("line breaks kept") << "a\r\nb" << QByteArray("a\r\nb\r\n");
    QTest::newRow("gb18030") << "宝贝" << QByteArray("\xB1\xA6\xB1\xB4\r\n");
    QTest::newRow("beyond gbk") << "€𠀀" << QByteArray("\xA2\xE3\x95\x32\x82\x36\r\n");
}

void TestContentHelpers::writeDescFile()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    test::TestHome home;
    QString error = u"stale"_s;
    const QString path = WriteDescFile(text, &error);
    QCOMPARE(error, QString());
    QCOMPARE(readAll(path), bytes);
}

void TestContentHelpers::writeDescFileNamesAndFailures()
{
    test::TestHome home;
    QString error;
    const QString first = WriteDescFile(u"same"_s, &error);
    const QString second = WriteDescFile(u"same"_s, &error);
    QCOMPARE(DirectoryOf(first), native(home.file(u"desc"_s)) + PathSeparator());
    const QRegularExpression guidName(u"^\\{[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\}\\.htm$"_s);
    QVERIFY2(guidName.match(FileNameOf(first)).hasMatch(), qPrintable(first));
    QVERIFY(first != second);

    // The store folder vanishes during a run: it is made again.
    QVERIFY(QDir(home.file(u"desc"_s)).removeRecursively());
    const QString again = WriteDescFile(u"again"_s, &error);
    QCOMPARE(error, QString());
    QCOMPARE(readAll(again), QByteArray("again\r\n"));

    // A file where the folder should be: the write fails with a reason.
    QVERIFY(QDir(home.file(u"desc"_s)).removeRecursively());
    home.writeFile(u"desc"_s, "in the way");
    QCOMPARE(WriteDescFile(u"x"_s, &error), QString());
    QVERIFY(!error.isEmpty());
}

void TestContentHelpers::classifyDescValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");

    QTest::newRow("drive path") << "C:\\x\\y.html" << 1;
    QTest::newRow("drive path htm") << "d:\\店铺\\描述.htm" << 1;
    QTest::newRow("bare name") << "y.htm" << 2;
    QTest::newRow("bare html name") << "宝贝 描述.html" << 2;
    QTest::newRow("relative path") << "x\\y.htm" << 0;
    QTest::newRow("upper-case extension") << "y.HTM" << 0;
    QTest::newRow("html text") << "<p>宝贝</p>" << 0;
    QTest::newRow("text ending in .htm") << "see <a href=\"y.htm\">y.htm" << 0;
    QTest::newRow("empty drive part") << "C:\\.htm" << 0;
    QTest::newRow("trailing line break") << "y.htm\n" << 0;
    QTest::newRow("empty") << "" << 0;
#ifdef Q_OS_WIN
    QTest::newRow("rooted path") << "/abs/y.htm" << 0;
#else
    QTest::newRow("absolute path") << "/abs/y.htm" << 1;
    QTest::newRow("absolute folder") << "/abs/" << 0;
    QTest::newRow("rooted dot name") << "/.htm" << 0;
#endif
}

void TestContentHelpers::classifyDescValue()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QCOMPARE(int(ClassifyDescValue(text)), kind);
}

void TestContentHelpers::copyDescFileToStore()
{
    test::TestHome home;
    const QString source = home.writeFile(u"shop/a/描述.htm"_s, "desc");
    const QString desc = native(home.file(u"desc"_s));

    QCOMPARE(CopyDescFileToStore(source), JoinPath(desc, u"描述.htm"_s));
    QCOMPARE(CopyDescFileToStore(source), JoinPath(desc, u"描述0.htm"_s));
    QCOMPARE(readAll(JoinPath(desc, u"描述0.htm"_s)), QByteArray("desc"));

    // Only a regular .htm/.html file is taken.
    QDir().mkpath(home.file(u"shop/folder.htm"_s));
    QCOMPARE(CopyDescFileToStore(home.file(u"shop/folder.htm"_s)), QString());
    QCOMPARE(CopyDescFileToStore(home.writeFile(u"shop/notes.txt"_s, "x")), QString());
    QCOMPARE(CopyDescFileToStore(home.file(u"shop/missing.htm"_s)), QString());
    QCOMPARE(listing(desc), (QStringList { u"描述.htm=desc"_s, u"描述0.htm=desc"_s }));
}

QTEST_GUILESS_MAIN(TestContentHelpers)
#include "tst_contenthelpers.moc"
