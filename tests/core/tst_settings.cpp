/*
 * Checks the settings layer. Settings loads and saves groups of keys from settings.ini in a test
 * home, IniFile edits sections and keys in memory, and AppHome picks the home folder. A load reads
 * only the groups it is given and leaves every other value at its default. A save rewrites the
 * keys of its group and keeps all other text of the file. Files are read back through the same
 * local text codec the saves write with.
 */
#include "core/config/AppHome.h"
#include "core/config/IniFile.h"
#include "core/config/PathUtils.h"
#include "core/config/Settings.h"
#include "core/config/TextCodec.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

using namespace shopcsv;
using namespace Qt::StringLiterals;

namespace {
// Decodes the file the way Settings writes it; whether the read succeeded is not checked here.
QString readBack(const QString &path)
{
    QString text;
    ReadLocalTextFile(path, &text);
    return text;
}
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void missingFileGivesDefaults();
    void readsTypedValues();
    void saveKeepsOtherSectionsAndComments();
    void saveCreatesFolderOnlyWhenSaving();
    void encodings_data();
    void encodings();
    void startupChainStopsAtUnreadableListFile();
    void listFilesRead();
    void passwordNeverStored();
    void iniFileEdits();
    void homeFolderChoice_data();
    void homeFolderChoice();
};

void TestSettings::missingFileGivesDefaults()
{
    test::TestHome home;
    // With no settings file, loading still succeeds and every value is its default.
    Settings settings;
    QVERIFY(settings.LoadSettings(AllGroups));
    QCOMPARE(settings.value(Setting::ConnString),
        u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=Data.mdb;Persist Security Info=False"_s);
    QCOMPARE(settings.value(Setting::ConnSelect), 1);
    QCOMPARE(settings.value(Setting::ImImageCheck), true);
    QCOMPARE(settings.value(Setting::ImRepCat), false);
    QCOMPARE(settings.value(Setting::ExImageDir), 1);
    QCOMPARE(settings.value(Setting::ExDir_Type), 1);
    QCOMPARE(settings.value(Setting::ExDir_ImageDirSame), true);
    // Loading never creates the settings folder; only a save does.
    QVERIFY(!QFileInfo::exists(GetSettingsDir(false)));
}

void TestSettings::readsTypedValues()
{
    test::TestHome home;
    // Section names ([import], [ExPORT]) and key names (IMDIR_RANGE) match regardless of case, and
    // the spaces around a value are dropped.
    home.writeFile(u"settings/settings.ini"_s,
        EncodeLocalText(u"[import]\r\nImFileName=D:\\宝贝\\a.csv\r\nImImageCheck=0\r\nImRepCat=2\r\n"
                        "ImCatSel=abc\r\nIMDIR_RANGE = 2 \r\n[ExPORT]\r\nExportPageIndex=1\r\n"_s));
    Settings settings;
    QVERIFY(settings.LoadSettings(ImportGroup));
    QCOMPARE(settings.value(Setting::ImFileName), u"D:\\宝贝\\a.csv"_s);
    QCOMPARE(settings.value(Setting::ImImageCheck), false);
    QCOMPARE(settings.value(Setting::ImRepCat), true); // any integer other than 0
    QCOMPARE(settings.value(Setting::ImCatSel), 0); // not a number: the default
    QCOMPARE(settings.value(Setting::ImDir_Range), 2);
    QCOMPARE(settings.value(Setting::ExportPageIndex), 0); // only the import group was read
    // A second load on the same object adds the export group's values.
    QVERIFY(settings.LoadSettings(ExportGroup));
    QCOMPARE(settings.value(Setting::ExportPageIndex), 1);
}

void TestSettings::saveKeepsOtherSectionsAndComments()
{
    test::TestHome home;
    // The file holds a comment, a section Settings does not know and an unknown key; all of them
    // must survive a save.
    const QString file = home.writeFile(u"settings/settings.ini"_s,
        EncodeLocalText(u"; kept comment\r\n[ConnSet]\r\nConnSelect=0\r\n[Mine]\r\nfoo=bar\r\n"
                        "[IMPORT]\r\nImFileName=old\r\nUnknownKey=stays\r\n[EXPORT]\r\nExFormat=2\r\n"_s));
    Settings settings;
    QVERIFY(settings.LoadSettings(AllGroups));
    settings.setValue(Setting::ImFileName, u"/新/路径.csv"_s);
    // ImDir_CatRep has no line in the file, so the save must add one.
    settings.setValue(Setting::ImDir_CatRep, true);
    QVERIFY(settings.SaveSettings(ImportGroup));

    const QString text = readBack(file);
    // The changed value replaces its own line, and every line before it stays as it was.
    QVERIFY(text.startsWith(u"; kept comment\r\n[ConnSet]\r\nConnSelect=0\r\n[Mine]\r\nfoo=bar\r\n[IMPORT]\r\n"
                            "ImFileName=/新/路径.csv\r\nUnknownKey=stays\r\n"_s));
    // True is written as 1, inside the IMPORT section, since EXPORT still ends the file.
    QVERIFY(text.contains(u"ImDir_CatRep=1\r\n"_s));
    QVERIFY(text.endsWith(u"[EXPORT]\r\nExFormat=2\r\n"_s));
    // The existing section is reused rather than appended a second time.
    QCOMPARE(text.count(u"[IMPORT]"_s), 1);

    // A fresh object reads back the new path together with the untouched values of the other
    // groups.
    Settings again;
    QVERIFY(again.LoadSettings(AllGroups));
    QCOMPARE(again.value(Setting::ImFileName), u"/新/路径.csv"_s);
    QCOMPARE(again.value(Setting::ExFormat), 2);
    QCOMPARE(again.value(Setting::ConnSelect), 0);
}

void TestSettings::saveCreatesFolderOnlyWhenSaving()
{
    test::TestHome home;
    Settings settings;
    QVERIFY(settings.LoadSettings(ExportGroup));
    QVERIFY(!QFileInfo::exists(GetSettingsDir(false)));
    settings.setValue(Setting::ExFileName, u"out.csv"_s);
    QVERIFY(settings.SaveSettings(ExportGroup));
    const QString text = readBack(GetSettingsFile(false));
    // A new file starts with the section name as Settings spells it, then lists the group's keys
    // in a fixed order, defaults included.
    QVERIFY(text.startsWith(u"[ExPORT]\r\nExportPageIndex=0\r\nExportDirPageIndex=0\r\nExFilePath=\r\n"
                            "ExFileName=out.csv\r\n"_s));

    // A settings folder that cannot be made fails the save.
    test::TestHome blocked;
    // A file named settings stands where the folder must go, so the folder cannot be made and the
    // same object's save reports failure.
    blocked.writeFile(u"settings"_s, "not a folder");
    QVERIFY(!settings.SaveSettings(ExportGroup));
}

void TestSettings::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("folder");
    // GB18030 bytes of 图片, 女装 ... are valid UTF-8 too: only a mark makes a file UTF-8.
    for (const QString &folder : { u"/home/u/图片"_s, u"/女装/谢谢"_s, u"/原装/童装"_s }) {
        const QString text = u"[IMPORT]\r\nImDirName="_s + folder + u"\r\n"_s;
        QTest::newRow(qPrintable(u"GB18030 "_s + folder)) << EncodeLocalText(text) << folder;
        QTest::newRow(qPrintable(u"UTF-8 with mark "_s + folder))
            << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << folder;
    }
    // Lines ended by LF alone still split into keys.
    QTest::newRow("LF only") << EncodeLocalText(u"[IMPORT]\nImDirName=/home/u/图片\n"_s) << u"/home/u/图片"_s;
}

void TestSettings::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, folder);
    test::TestHome home;
    home.writeFile(u"settings/settings.ini"_s, bytes);
    Settings settings;
    QVERIFY(settings.LoadSettings(ImportGroup));
    QCOMPARE(settings.value(Setting::ImDirName), folder);
    // Written back in GB18030, and read back unchanged.
    QVERIFY(settings.SaveSettings(ImportGroup));
    QFile file(GetSettingsFile(false));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // Whatever the input encoding, the saved file holds the folder as GB18030 bytes.
    QVERIFY(written.contains(EncodeLocalText(folder)));
    Settings again;
    QVERIFY(again.LoadSettings(ImportGroup));
    QCOMPARE(again.value(Setting::ImDirName), folder);
}

void TestSettings::startupChainStopsAtUnreadableListFile()
{
    test::TestHome home;
    // ConnSet comes after IMPORT in the file, yet it is read and IMPORT is not: the order in which
    // the load walks its groups decides, not the order in the file.
    home.writeFile(u"settings/settings.ini"_s, "[IMPORT]\r\nImFileName=x\r\n[ConnSet]\r\nConnSelect=0\r\n");
    // A folder where the price list file should be: the group cannot be read.
    QDir().mkpath(GetSettingsListFile(u"PriceFilterList.txt"_s, false));
    Settings settings;
    // The load reports failure once a group cannot be read, and the groups after it are not read.
    QVERIFY(!settings.LoadSettings(AllGroups));
    QCOMPARE(settings.value(Setting::ConnSelect), 0); // read before the failing group
    QCOMPARE(settings.value(Setting::ImFileName), QString()); // after it: still the default
}

void TestSettings::listFilesRead()
{
    test::TestHome home;
    // Lines split at CR LF, and the final break adds no empty entry.
    home.writeFile(u"settings/AddressList.txt"_s, EncodeLocalText(u"北京\r\n上海\r\n"_s));
    Settings settings;
    QVERIFY(settings.LoadSettings(AllGroups));
    QCOMPARE(settings.listFile(u"AddressList.txt"_s), (QStringList { u"北京"_s, u"上海"_s }));
    // A list file that does not exist gives an empty list without failing the load.
    QVERIFY(settings.listFile(u"ImageFilterList.txt"_s).isEmpty());
}

// Every form of password (the parser's own table is in tst_connectionstring).
void TestSettings::passwordNeverStored()
{
    test::TestHome home;
    Settings settings;
    // Four password spellings: plain Password, Pwd with a braced value holding a semicolon, PWD
    // nested in a quoted Extended Properties value, and Passwd.
    settings.setValue(Setting::ConnString,
        u"Driver=QPSQL;Host=db;Password=s3cret;Pwd={BR;ACE2};Extended Properties=\"DSN=x;PWD=NESTED6\";"
        "Passwd=PASSWD5;User=shop"_s);
    // The save runs without a load, so the ConnSet group is written from the value just set.
    QVERIFY(settings.SaveSettings(ConnSetGroup));
    const QString text = readBack(GetSettingsFile(false));
    for (const QString &secret : { u"s3cret"_s, u"ACE2"_s, u"NESTED6"_s, u"PASSWD5"_s })
        QVERIFY2(!text.contains(secret), qPrintable(text));
    // The other pairs stay in order, and the nested value loses only its PWD pair.
    QVERIFY(text.contains(u"ConnString=Driver=QPSQL;Host=db;Extended Properties=\"DSN=x\";User=shop\r\n"_s));
}

void TestSettings::iniFileEdits()
{
    IniFile ini;
    // A value is one line: a line break cannot write a section of its own.
    ini.setValue(u"IMPORT"_s, u"ImFileName"_s, u"/tmp/x\n[ConnSet]\r\nConnString=evil"_s);
    // Both the lone LF and the CR LF are dropped; the first setValue also creates the section.
    QCOMPARE(ini.lines(), (QStringList { u"[IMPORT]"_s, u"ImFileName=/tmp/x[ConnSet]ConnString=evil"_s }));
    ini = IniFile();
    ini.setValue(u"A"_s, u"k"_s, u"1"_s);
    // Section a and key K match A and k, so the value is replaced; the key takes its latest
    // spelling while the section keeps its first.
    ini.setValue(u"a"_s, u"K"_s, u"2"_s);
    ini.setValue(u"B"_s, u"x"_s, u"\"quoted\""_s);
    ini.setValue(u"A"_s, u"other"_s, u"3"_s);
    // A new key goes at the end of its own section, and an empty line separates sections.
    QCOMPARE(ini.lines(), (QStringList { u"[A]"_s, u"K=2"_s, u"other=3"_s, QString(), u"[B]"_s, u"x=\"quoted\""_s }));
    // Lookup ignores case and strips the value's outer quotes; a missing section gives no value at
    // all.
    QCOMPARE(ini.value(u"b"_s, u"X"_s), std::optional<QString>(u"quoted"_s));
    QCOMPARE(ini.value(u"c"_s, u"x"_s), std::nullopt);
}

void TestSettings::homeFolderChoice_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("exeDir");
    QTest::addColumn<bool>("portable");
    // Each row names the files to create in the home and the folder taken as the executable's
    // folder.
    QTest::newRow("a portable copy") << QStringList { u"ShopCsv/shopcsv"_s } << u"ShopCsv"_s << true;
    // Beside a bin folder, a share folder holding shopcsv-cli.bash still counts as a portable
    // copy.
    QTest::newRow("a bin folder of a build")
        << QStringList { u"build/bin/shopcsv"_s, u"build/share/shopcsv-cli.bash"_s } << u"build/bin"_s << true;
    // A completion file under share/bash-completion/completions marks an install into a prefix.
    QTest::newRow("installed into a prefix")
        << QStringList { u"usr/bin/shopcsv"_s, u"usr/share/bash-completion/completions/shopcsv-cli"_s } << u"usr/bin"_s
        << false;
    QTest::newRow("no such folder") << QStringList {} << u"gone"_s << false;
}

// The executable's folder is the home of a portable copy only; an installed
// program keeps its data in the per-user data folder, also where it could write.
void TestSettings::homeFolderChoice()
{
    QFETCH(QStringList, files);
    QFETCH(QString, exeDir);
    QFETCH(bool, portable);
    // Qt's test mode points writableLocation at a test folder, so the expected value never names
    // the real per-user data folder.
    QStandardPaths::setTestModeEnabled(true);
    test::TestHome home;
    for (const QString &file : files)
        home.writeFile(file, "x");
    const QString dir = home.file(exeDir);
    QCOMPARE(AppHome::defaultDirFor(dir),
        portable ? dir : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
