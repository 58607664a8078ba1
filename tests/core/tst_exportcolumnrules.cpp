/*
 * Exercises the export column rules through Qt Test data-driven cases. ExportRuleFor and
 * ExportColumnRules map a shop format, the picture and description-file switches and a column
 * title to an ExportColumnRule. ApplyExportColumnRules then rewrites one quoted CSV cell under
 * that rule. Each case builds a throwaway TestHome, writes store pictures or description files
 * below it, and pushes one cell through the local apply helper. It then compares the resulting
 * cell, the error text and the files found under the home folder. The final case passes one
 * PictureCopier to two ExportColumnRules objects in turn, so a picture copied by the first is not
 * copied again by the second.
 */
#include "core/config/PathUtils.h"
#include "core/content/PictureCopier.h"
#include "core/export/ExportColumnRules.h"
#include "support/TestFiles.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace shopcsv;
using namespace Qt::StringLiterals;

// These declarations let QTest::addColumn and QFETCH carry ShopFormat and ExportColumnRule values
// through the data tables.
Q_DECLARE_METATYPE(shopcsv::ShopFormat)
Q_DECLARE_METATYPE(shopcsv::ExportColumnRule)

using test::listing;
using test::native;
using test::readAll;
using test::writeFiles;

namespace {

// An export into home/out with its pictures in home/out/pics.
ExportRuleInputs inputsFor(const test::TestHome &home, ShopFormat format, bool pictures)
{
    // Inputs start default-constructed, so descriptionFiles and descriptionFolder keep their
    // defaults unless a caller sets them, as descriptionFiles does.
    ExportRuleInputs inputs;
    inputs.format = format;
    inputs.exportPictures = pictures;
    // The picture store is always home/images, whether pictures are exported or not.
    inputs.pictureStoreFolder = native(home.file(u"images"_s));
    // With pictures off, targetFolder keeps its default, and the tests then expect nothing to
    // appear under out.
    if (pictures)
        inputs.targetFolder = native(home.file(u"out/pics"_s));
    return inputs;
}

// Holds the three outcomes of one ApplyExportColumnRules call so a case can compare each of them.
struct CellResult
{
    bool ok;
    QString cell;
    QString error;
};

CellResult apply(const ExportRuleInputs &inputs, const QString &column, const QString &stored, const QString &cell)
{
    // The error is seeded with "stale", so comparing it with an empty QString proves the call
    // cleared it rather than leaving it alone; the cell starts as the caller's cell so an
    // unchanged cell shows up as equal.
    CellResult result { false, cell, u"stale"_s };
    // Cell and error are passed by pointer and rewritten in place.
    result.ok = ApplyExportColumnRules(inputs, column, stored, &result.cell, &result.error);
    return result;
}

} // namespace

class TestExportColumnRules : public QObject
{
    Q_OBJECT
private slots:
    void ruleOfColumn_data();
    void ruleOfColumn();

    void taobaoPictures_data();
    void taobaoPictures();
    void paipaiPictures_data();
    void paipaiPictures();

    void inlineDescription_data();
    void inlineDescription();
    void unreadableDescriptionEndsTheRun();

    void descriptionFiles_data();
    void descriptionFiles();

    void paipaiVersion();
    void rulesObjectSharesTheCopier();
};

// Rows pair inputs with the expected rule, for example Paipai "图片5" gives PaipaiPicture but "图片6"
// gives None, and Common "商品描述" gives DescriptionFile only when descFiles is true, otherwise
// InlineDescription.
void TestExportColumnRules::ruleOfColumn_data()
{
    QTest::addColumn<ShopFormat>("format");
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<bool>("descFiles");
    QTest::addColumn<QString>("column");
    QTest::addColumn<ExportColumnRule>("rule");

    using F = ShopFormat;
    using R = ExportColumnRule;
    QTest::newRow("taobao4 pictures") << F::Taobao4 << true << false << "新图片" << R::TaobaoPictures;
    QTest::newRow("taobao5 pictures") << F::Taobao5 << true << false << "新图片" << R::TaobaoPictures;
    QTest::newRow("taobao pictures off") << F::Taobao4 << false << false << "新图片" << R::None;
    QTest::newRow("taobao description") << F::Taobao5 << false << true << "宝贝描述" << R::InlineDescription;
    QTest::newRow("taobao other column") << F::Taobao4 << true << false << "商品描述" << R::None;
    QTest::newRow("paipai picture") << F::Paipai << true << false << "图片" << R::PaipaiPicture;
    QTest::newRow("paipai picture 5") << F::Paipai << true << false << "图片5" << R::PaipaiPicture;
    QTest::newRow("paipai picture 6") << F::Paipai << true << false << "图片6" << R::None;
    QTest::newRow("paipai pictures off") << F::Paipai << false << false << "图片2" << R::None;
    QTest::newRow("paipai description") << F::Paipai << false << false << "商品详情" << R::DescriptionFile;
    QTest::newRow("paipai version") << F::Paipai << false << false << "版本" << R::PaipaiVersion;
    QTest::newRow("common inline") << F::Common << true << false << "商品描述" << R::InlineDescription;
    QTest::newRow("common files") << F::Common << false << true << "商品描述" << R::DescriptionFile;
    QTest::newRow("common pictures") << F::Common << true << false << "新图片" << R::None;
    QTest::newRow("youa") << F::Youa << true << true << "宝贝描述" << R::None;
    // A format built from a plain integer must map every column, even "版本", to None.
    QTest::newRow("above youa") << ShopFormat(9) << true << true << "版本" << R::None;
}

void TestExportColumnRules::ruleOfColumn()
{
    QFETCH(ShopFormat, format);
    QFETCH(bool, pictures);
    QFETCH(bool, descFiles);
    QFETCH(QString, column);
    QFETCH(ExportColumnRule, rule);

    ExportRuleInputs inputs;
    inputs.format = format;
    inputs.exportPictures = pictures;
    inputs.descriptionFiles = descFiles;
    // The free function and the rules object must agree on the same inputs.
    QCOMPARE(ExportRuleFor(inputs, column), rule);

    // The column list puts an unrelated title first; index 2 lies past the list and must still
    // yield None.
    const ExportColumnRules rules(inputs, { u"宝贝名称"_s, column });
    QCOMPARE(rules.rule(0), ExportColumnRule::None);
    QCOMPARE(rules.rule(1), rule);
    QCOMPARE(rules.rule(2), ExportColumnRule::None);
}

// Each list names pictures in the stored cell, each storeFiles entry "path=content" is written
// under images, and targets are the expected copies, which taobaoPictures later prefixes with
// pics/.
void TestExportColumnRules::taobaoPictures_data()
{
    QTest::addColumn<ShopFormat>("format");
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("storeFiles");
    QTest::addColumn<QStringList>("targets");

    const QStringList ab { u"a.jpg=A"_s, u"b.jpg=B"_s };
    QTest::newRow("two pictures") << ShopFormat::Taobao4 << true << "a:1:0:|;b:1:1:|;" << ab
                                  << QStringList { u"a.tbi=A"_s, u"b.tbi=B"_s };
    QTest::newRow("taobao 5") << ShopFormat::Taobao5 << true << "a:1:0:|;" << ab << QStringList { u"a.tbi=A"_s };
    QTest::newRow("gif in the store") << ShopFormat::Taobao4 << true << "g:0:0:|;" << QStringList { u"g.gif=G"_s }
                                      << QStringList { u"g.tbi=G"_s };
    // Both g.gif and g.jpg exist and the copy holds J, so the jpg is taken before the gif.
    QTest::newRow("jpg before gif") << ShopFormat::Taobao4 << true << "g:0:0:|;"
                                    << QStringList { u"g.gif=G"_s, u"g.jpg=J"_s } << QStringList { u"g.tbi=J"_s };
    // c has no store file, so only a.tbi is produced and the run still succeeds.
    QTest::newRow("missing picture") << ShopFormat::Taobao4 << true << "a:0:0:|;c:0:1:|;" << ab
                                     << QStringList { u"a.tbi=A"_s };
    QTest::newRow("pictures off") << ShopFormat::Taobao4 << false << "a:1:0:|;" << ab << QStringList();
    QTest::newRow("names leaving the folder")
        << ShopFormat::Taobao4 << true << "../up:0:0:|;sub/s:0:0:|;..\\up:0:0:|;a:0:0:|;"
        << QStringList { u"a.jpg=A"_s, u"sub/s.jpg=S"_s } << QStringList { u"a.tbi=A"_s };
}

void TestExportColumnRules::taobaoPictures()
{
    QFETCH(ShopFormat, format);
    QFETCH(bool, pictures);
    QFETCH(QString, list);
    QFETCH(QStringList, storeFiles);
    QFETCH(QStringList, targets);

    test::TestHome home;
    writeFiles(home, u"images"_s, storeFiles);
    // up.jpg sits beside the store, so a name escaping images would find a real file to copy.
    home.writeFile(u"up.jpg"_s, "outside the store");
    // The rule must return this quoted cell unchanged; picture copies are its only effect.
    const QString cell = u"\""_s + list + u"\""_s;

    const CellResult result = apply(inputsFor(home, format, pictures), u"新图片"_s, list, cell);
    QVERIFY(result.ok);
    QCOMPARE(result.error, QString());
    QCOMPARE(result.cell, cell);
    // The "^" pattern prefixes each expected entry with "pics/", because the listing is taken from
    // out while copies go to out/pics.
    QCOMPARE(listing(home.file(u"out"_s)), targets.replaceInStrings(QRegularExpression(u"^"_s), u"pics/"_s));
    QVERIFY(!QFileInfo::exists(home.file(u"out/up.tbi"_s)));
}

// Paipai stores a name without extension; with pictures on, the cell gains ".jpg" even when
// nothing is copied, while with pictures off it stays "\"p1\"".
void TestExportColumnRules::paipaiPictures_data()
{
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QStringList>("targets");

    QTest::newRow("copied") << true << "p1"
                            << "\"p1.jpg\"" << QStringList { u"p1.jpg=P1"_s };
    QTest::newRow("pictures off") << false << "p1"
                                  << "\"p1\"" << QStringList();
    QTest::newRow("missing in the store") << true << "p9"
                                          << "\"p9.jpg\"" << QStringList();
    // Only png.png exists for this name, so no jpg copy is made, yet the cell still ends in
    // ".jpg".
    QTest::newRow("imported as png") << true << "png"
                                     << "\"png.jpg\"" << QStringList();
    QTest::newRow("sub-folder") << true << "sub/p2"
                                << "\"sub/p2.jpg\"" << QStringList { u"sub/p2.jpg=P2"_s };
    // Parent-relative and absolute names get the extension in the cell but are never copied.
    QTest::newRow("leaving the store") << true << "../up"
                                       << "\"../up.jpg\"" << QStringList();
    QTest::newRow("absolute") << true << "/up"
                              << "\"/up.jpg\"" << QStringList();
    // An empty name stays an empty quoted cell, with no extension added.
    QTest::newRow("empty") << true << ""
                           << "\"\"" << QStringList();
}

void TestExportColumnRules::paipaiPictures()
{
    QFETCH(bool, pictures);
    QFETCH(QString, stored);
    QFETCH(QString, cell);
    QFETCH(QStringList, targets);

    test::TestHome home;
    writeFiles(home, u"images"_s, { u"p1.jpg=P1"_s, u"png.png=PNG"_s, u"sub/p2.jpg=P2"_s });
    home.writeFile(u"up.jpg"_s, "outside the store");

    const CellResult result
        = apply(inputsFor(home, ShopFormat::Paipai, pictures), u"图片"_s, stored, u"\""_s + stored + u"\""_s);
    QVERIFY(result.ok);
    QCOMPARE(result.cell, cell);
    QCOMPARE(listing(home.file(u"out"_s)), targets.replaceInStrings(QRegularExpression(u"^"_s), u"pics/"_s));
}

// Each row's bytes are written to a file whose path is the stored value, and the expected cell is
// that text with line breaks and tabs dropped and quotes doubled, all wrapped in quotes.
void TestExportColumnRules::inlineDescription_data()
{
    QTest::addColumn<ShopFormat>("format");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QByteArray>("content"); // "<none>": no file at the path
    QTest::addColumn<QString>("cell");

    QTest::newRow("two lines") << ShopFormat::Taobao4 << "宝贝描述" << QByteArray("A\r\nB\r\n") << "\"AB\"";
    QTest::newRow("lone line feeds") << ShopFormat::Taobao4 << "宝贝描述" << QByteArray("A\nB\n") << "\"AB\"";
    QTest::newRow("quote doubled") << ShopFormat::Taobao5 << "宝贝描述" << QByteArray("<a href=\"x\">\r\n")
                                   << "\"<a href=\"\"x\"\">\"";
    QTest::newRow("tab dropped") << ShopFormat::Taobao4 << "宝贝描述" << QByteArray("a\tb\r\n") << "\"ab\"";
    QTest::newRow("gb18030 file") << ShopFormat::Taobao4 << "宝贝描述" << QByteArray("\xB1\xA6\xB1\xB4\r\n")
                                  << "\"宝贝\"";
    // 图片 in GB18030 is valid UTF-8 as well: only a mark or the file's own meta tag makes it UTF-8.
    QTest::newRow("gb18030 file valid as utf-8")
        << ShopFormat::Taobao4 << "宝贝描述" << QByteArray("\xCD\xBC\xC6\xAC") << "\"图片\"";
    QTest::newRow("utf-8 file with mark")
        << ShopFormat::Taobao4 << "宝贝描述" << QByteArray("\xEF\xBB\xBF\xE5\xAE\x9D\xE8\xB4\x9D") << "\"宝贝\"";
    QTest::newRow("utf-8 by meta tag") << ShopFormat::Taobao4 << "宝贝描述"
                                       << QByteArray("<meta charset=\"utf-8\">\xE5\xAE\x9D\xE8\xB4\x9D")
                                       << "\"<meta charset=\"\"utf-8\"\">宝贝\"";
    // An empty file and a missing file both give an empty quoted cell, and the call still
    // succeeds.
    QTest::newRow("empty file") << ShopFormat::Taobao4 << "宝贝描述" << QByteArray() << "\"\"";
    QTest::newRow("missing file") << ShopFormat::Taobao4 << "宝贝描述" << QByteArray("<none>") << "\"\"";
    QTest::newRow("common inline") << ShopFormat::Common << "商品描述" << QByteArray("C\r\nD\r\n") << "\"CD\"";
}

void TestExportColumnRules::inlineDescription()
{
    QFETCH(ShopFormat, format);
    QFETCH(QString, column);
    QFETCH(QByteArray, content);
    QFETCH(QString, cell);

    test::TestHome home;
    const QString path
        = content == "<none>" ? native(home.file(u"desc/none.htm"_s)) : home.writeFile(u"desc/{d}.htm"_s, content);
    // Pictures are on, yet the following checks show that the inline rule creates nothing under
    // out.
    const CellResult result = apply(inputsFor(home, format, true), column, path, u"\""_s + path + u"\""_s);
    QVERIFY(result.ok);
    QCOMPARE(result.error, QString());
    QCOMPARE(result.cell, cell);
    QVERIFY(!QFileInfo::exists(home.file(u"out"_s)));
}

// A folder cannot be read as a description. ReadDescriptionText returns empty text with an error,
// and ApplyExportColumnRules returns false with that same error instead of writing an empty cell.
void TestExportColumnRules::unreadableDescriptionEndsTheRun()
{
    test::TestHome home;
    const QString folder = native(home.file(u"desc/folder.htm"_s));
    QDir().mkpath(folder);

    QString error;
    QCOMPARE(ReadDescriptionText(folder, &error), QString());
    QVERIFY(!error.isEmpty());

    const CellResult result = apply(inputsFor(home, ShopFormat::Taobao4, false), u"宝贝描述"_s, folder, u"x"_s);
    QVERIFY(!result.ok);
    QCOMPARE(result.error, error);
}

// Rows give a description file's stored path and expect the cell to hold only its name; the file
// is copied into descriptionFolder when one is set, else into out/pics when pictures are on, else
// nowhere.
void TestExportColumnRules::descriptionFiles_data()
{
    QTest::addColumn<ShopFormat>("format");
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<QString>("descriptionFolder"); // below the home folder; empty: none
    QTest::addColumn<QString>("stored"); // below the home folder, "/" separated
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QStringList>("homeFiles"); // every file of the home folder afterwards

    // This is the one file written before each run, so it appears in every expected listing.
    const QString descFile = u"desc/{1}.htm=D"_s;
    QTest::newRow("paipai") << ShopFormat::Paipai << true << ""
                            << "desc/{1}.htm"
                            << "\"{1}.htm\"" << QStringList { descFile, u"out/pics/{1}.htm=D"_s };
    QTest::newRow("common files on") << ShopFormat::Common << true << ""
                                     << "desc/{1}.htm"
                                     << "\"{1}.htm\"" << QStringList { descFile, u"out/pics/{1}.htm=D"_s };
    QTest::newRow("folder beside the file") << ShopFormat::Paipai << false << "out/a"
                                            << "desc/{1}.htm"
                                            << "\"{1}.htm\"" << QStringList { descFile, u"out/a/{1}.htm=D"_s };
    QTest::newRow("no folder at all") << ShopFormat::Paipai << false << ""
                                      << "desc/{1}.htm"
                                      << "\"{1}.htm\"" << QStringList { descFile };
    QTest::newRow("missing file") << ShopFormat::Paipai << true << ""
                                  << "desc/{2}.htm"
                                  << "\"{2}.htm\"" << QStringList { descFile };
    // A path ending in a separator leaves an empty name and copies nothing.
    QTest::newRow("path ends in a folder") << ShopFormat::Paipai << true << ""
                                           << "desc/"
                                           << "\"\"" << QStringList { descFile };
    // A path ending in ".." keeps ".." as the name and copies nothing.
    QTest::newRow("path ends in dot dot") << ShopFormat::Paipai << true << ""
                                          << "desc/.."
                                          << "\"..\"" << QStringList { descFile };
}

void TestExportColumnRules::descriptionFiles()
{
    QFETCH(ShopFormat, format);
    QFETCH(bool, pictures);
    QFETCH(QString, descriptionFolder);
    QFETCH(QString, stored);
    QFETCH(QString, cell);
    QFETCH(QStringList, homeFiles);

    test::TestHome home;
    home.writeFile(u"desc/{1}.htm"_s, "D");
    ExportRuleInputs inputs = inputsFor(home, format, pictures);
    // Description files are forced on for every row, so the Common column takes the
    // DescriptionFile rule.
    inputs.descriptionFiles = true;
    if (!descriptionFolder.isEmpty())
        inputs.descriptionFolder = native(home.file(descriptionFolder));
    const QString storedPath = native(home.file(stored));

    const QString column = format == ShopFormat::Paipai ? u"商品详情"_s : u"商品描述"_s;
    const CellResult result = apply(inputs, column, storedPath, u"\""_s + storedPath + u"\""_s);
    QVERIFY(result.ok);
    QCOMPARE(result.cell, cell);
    // Listing the whole home folder catches a stray copy anywhere below it, not only in the
    // target.
    QCOMPARE(listing(home.path()), homeFiles);
    // This relative path resolves against the working folder, so no copy may land there.
    QVERIFY(!QFileInfo::exists(u"{1}.htm"_s)); // not in the working folder either
}

// Whether the stored version is empty or an older text, the cell is replaced by the same fixed
// version string.
void TestExportColumnRules::paipaiVersion()
{
    test::TestHome home;
    for (const QString &stored : { QString(), u"拍拍助理 1.0"_s }) {
        const CellResult result
            = apply(inputsFor(home, ShopFormat::Paipai, false), u"版本"_s, stored, u"\""_s + stored + u"\""_s);
        QVERIFY(result.ok);
        QCOMPARE(result.cell, u"\"拍拍助理2013 [100]\""_s);
    }
}

// Two ExportColumnRules objects, created one after the other, share one PictureCopier, as
// successive files of one export run would.
void TestExportColumnRules::rulesObjectSharesTheCopier()
{
    test::TestHome home;
    home.writeFile(u"images/a.jpg"_s, "first");
    const QStringList columns { u"宝贝名称"_s, u"新图片"_s, u"宝贝描述"_s };
    const ExportRuleInputs inputs = inputsFor(home, ShopFormat::Taobao4, true);

    PictureCopier copier;
    QString cell = u"\"name\""_s;
    QString error;
    {
        // The copier outlives this rules object, which is destroyed at the end of the block.
        ExportColumnRules rules(inputs, columns, &copier);
        // Column 0 has no rule, so apply succeeds and leaves the cell as it was.
        QVERIFY(rules.apply(0, u"name"_s, &cell, &error));
        QCOMPARE(cell, u"\"name\""_s);
        // This copies the store's a.jpg to out/pics/a.tbi holding "first".
        QVERIFY(rules.apply(1, u"a:0:0:|;"_s, &cell, &error));
    }
    // The next file of the same run names the same picture: it is not copied again.
    home.writeFile(u"images/a.jpg"_s, "second");
    // Before this object runs, the store file is rewritten to "second", so a fresh copy would
    // change the target's content.
    ExportColumnRules next(inputs, columns, &copier);
    // The list names a twice; the target still holds "first" and no error is set, so neither the
    // repeat nor the second object copies it again.
    QVERIFY(next.apply(1, u"a:0:0:|;a:0:1:|;"_s, &cell, &error));
    QCOMPARE(readAll(home.file(u"out/pics/a.tbi"_s)), QByteArray("first"));
    QCOMPARE(error, QString());
}

// The tests need no GUI application, and the moc include is required because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestExportColumnRules)
#include "tst_exportcolumnrules.moc"
