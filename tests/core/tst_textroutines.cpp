/*
 * Checks the text, path, regex, message and codec helpers of shopcsv against exact expected
 * values. QTest runs each private slot in turn, and calls a slot's _data twin first, once per row,
 * so column names and types in the twin must match the QFETCH lines. Scratch files and folders
 * live in a test::TestHome that each test creates locally. Several tests build their expected
 * bytes with Qt's own GB18030 encoder, which pins the local encoding to GB18030. The HTML rows
 * also pin the rule that a meta charset is read only for .htm text.
 */
#include "core/config/Messages.h"
#include "core/config/PathUtils.h"
#include "core/config/RegexUtils.h"
#include "core/config/TextCodec.h"
#include "core/config/TextUtils.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

using namespace shopcsv;
using namespace Qt::StringLiterals;

// QTest finds the slots through moc, so this class needs Q_OBJECT and the generated .moc include
// at the end of the file.
class TestTextRoutines : public QObject
{
    Q_OBJECT
private slots:
    void pathCutting_data();
    void pathCutting();
    void forcedFolders();
    void replaceAll_data();
    void replaceAll();
    void wideSearch();
    void regexCollect_data();
    void regexCollect();
    void regexReplaceShiftsPictureFlags();
    void composedTexts();
    void fileFailureReasons();
    void localTextEncoding_data();
    void localTextEncoding();
    void versionText_data();
    void versionText();
    void localTextDecoding_data();
    void localTextDecoding();
    void htmlTextRoundTrip_data();
    void htmlTextRoundTrip();
};

void TestTextRoutines::pathCutting_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("withoutExtension");

    // Paths are written with "/" and use the platform's separator.
    const auto p = [](const char *text) { return QString::fromUtf8(text).replace(u'/', PathSeparator()); };
    // DirectoryOf keeps the trailing separator, so "/a/b.csv" gives "/a/" and not "/a".
    QTest::newRow("plain") << p("/a/b.csv") << "b.csv" << p("/a/") << p("/a/b");
    // With no separator at all, DirectoryOf returns the whole input ("b.csv") rather than an empty
    // string.
    QTest::newRow("name only") << "b.csv"
                               << "b.csv"
                               << "b.csv"
                               << "b";
    // Only the last dot starts the extension: "a.b.csv" loses ".csv" and keeps "a.b".
    QTest::newRow("two dots") << "a.b.csv"
                              << "a.b.csv"
                              << "a.b.csv"
                              << "a.b";
    QTest::newRow("no extension") << p("/x/readme") << "readme" << p("/x/") << p("/x/readme");
    // 乗 and 俓 carry 0x5C ("\\") as their second byte in GBK.
    QTest::newRow("chinese names") << p("/数据/乗俓宝贝.csv") << "乗俓宝贝.csv" << p("/数据/") << p("/数据/乗俓宝贝");
    // StripExtension cuts at the last dot even when that dot sits in a folder name: "/v1.2/宝贝"
    // becomes "/v1".
    QTest::newRow("dot in folder") << p("/v1.2/宝贝") << "宝贝" << p("/v1.2/") << p("/v1");
}

void TestTextRoutines::pathCutting()
{
    QFETCH(QString, path);
    QFETCH(QString, fileName);
    QFETCH(QString, directory);
    QFETCH(QString, withoutExtension);
    // All three helpers are checked on the same row, so a row's columns must agree with each
    // other.
    QCOMPARE(FileNameOf(path), fileName);
    QCOMPARE(DirectoryOf(path), directory);
    QCOMPARE(StripExtension(path), withoutExtension);
}

void TestTextRoutines::forcedFolders()
{
    test::TestHome home;
    // ForceDirForFile drops the extension, creates that folder along with its missing parent 店铺,
    // and returns it without a trailing separator.
    const QString csv = home.file(QStringLiteral("店铺/宝贝.csv"));
    QCOMPARE(ForceDirForFile(csv), home.file(QStringLiteral("店铺/宝贝")));
    QVERIFY(QFileInfo(home.file(QStringLiteral("店铺/宝贝"))).isDir());

    // The base already ends in a separator, and the expected result shows that ForceJoinedDir does
    // not double it.
    const QString joined = ForceJoinedDir(home.path() + PathSeparator(), QStringLiteral("images"));
    QCOMPARE(joined, home.path() + PathSeparator() + QStringLiteral("images"));
    QVERIFY(QFileInfo(joined).isDir());

    // With false, the settings path is only computed; these checks must run before the
    // GetSettingsFile(true) call, which creates the folder as a side effect.
    QVERIFY(!QFileInfo::exists(GetSettingsDir(false)));
    QCOMPARE(GetSettingsFile(false), GetSettingsDir(false) + PathSeparator() + QStringLiteral("settings.ini"));
    QVERIFY(!QFileInfo::exists(GetSettingsDir(false)));
    GetSettingsFile(true);
    QVERIFY(QFileInfo(GetSettingsDir(false)).isDir());
}

void TestTextRoutines::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("oldText");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QString>("expected");

    // Matches are taken left to right without overlap: "aaaa" holds two "aa" runs, giving "bb".
    QTest::newRow("no overlap") << "aaaa"
                                << "aa"
                                << "b" << true << "bb";
    // The trailing "a" left after the first "aa" is too short to match and stays as it is, giving
    // "ba".
    QTest::newRow("odd run") << "aaa"
                             << "aa"
                             << "b" << true << "ba";
    // Inserted text is not searched again; otherwise replacing "x" with "xx" would never end.
    QTest::newRow("new text not rescanned") << "xyx"
                                            << "x"
                                            << "xx" << true << "xxyxx";
    QTest::newRow("growing many") << "aaaaaa"
                                  << "a"
                                  << "<a>" << true << "<a><a><a><a><a><a>";
    // With matchCase false, ASCII letters fold, so both "ABC" and "abc" become "x".
    QTest::newRow("case folded") << "ABC abc"
                                 << "abc"
                                 << "x" << false << "x x";
    QTest::newRow("case kept") << "ABC abc"
                               << "abc"
                               << "x" << true << "ABC x";
    // Folding covers Latin letters only; "Ä" does not match "ä", so only the lower-case word is
    // replaced.
    QTest::newRow("only latin letters fold") << "ÄBC äbc"
                                             << "äbc"
                                             << "x" << false << "ÄBC x";
    // An empty replacement turns off case folding even when matchCase is false; only the exact
    // "abc" is removed.
    QTest::newRow("empty new text is exact") << "ABC abc"
                                             << "abc"
                                             << "" << false << "ABC ";
    QTest::newRow("chinese") << "宝贝描述宝贝"
                             << "宝贝"
                             << "商品" << true << "商品描述商品";
    // A search text longer than the subject finds nothing, so the subject comes back unchanged.
    QTest::newRow("old longer than text") << "ab"
                                          << "abc"
                                          << "x" << true << "ab";
    QTest::newRow("doubled quotes") << "a\"b\""
                                    << "\""
                                    << "\"\"" << true << "a\"\"b\"\"";
    // A match that ends exactly at the end of the text is still found, so the trailing CRLF is
    // removed.
    QTest::newRow("match at end") << "ab\r\n"
                                  << "\r\n"
                                  << "" << true << "ab";
}

void TestTextRoutines::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, oldText);
    QFETCH(QString, newText);
    QFETCH(bool, matchCase);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceAll(text, oldText, newText, matchCase), expected);
    // ReplaceWide takes no case flag and is compared only on rows that match case.
    if (matchCase)
        QCOMPARE(ReplaceWide(text, oldText, newText), expected);
}

void TestTextRoutines::wideSearch()
{
    // CountOccurrences takes the needle first and counts overlapping matches: "aa" starts at 1, 2
    // and 3 in "aaaa", giving 3, unlike ReplaceAll's two.
    QCOMPARE(CountOccurrences(QStringLiteral("aa"), QStringLiteral("aaaa")), 3);
    QCOMPARE(CountOccurrences(QStringLiteral("宝贝"), QStringLiteral("宝贝宝贝x宝贝")), 3);
    QCOMPARE(CountOccurrences(QStringLiteral("z"), QStringLiteral("aaaa")), 0);

    // Positions are 1-based, and PosFrom returns 0 when nothing is found. A search from 1 or 2
    // finds the "b" at 2, and a search from 3 finds the one at 4.
    QCOMPARE(PosFrom(QStringLiteral("b"), QStringLiteral("abab"), 1), 2);
    QCOMPARE(PosFrom(QStringLiteral("b"), QStringLiteral("abab"), 2), 2);
    QCOMPARE(PosFrom(QStringLiteral("b"), QStringLiteral("abab"), 3), 4);
    // A start past the end (5) or below the first position (0) gives 0, not an error.
    QCOMPARE(PosFrom(QStringLiteral("b"), QStringLiteral("abab"), 5), 0);
    QCOMPARE(PosFrom(QStringLiteral("b"), QStringLiteral("abab"), 0), 0);
}

void TestTextRoutines::regexCollect_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<bool>("appendLineBreak");
    QTest::addColumn<bool>("stripLineBreaks");
    QTest::addColumn<QString>("expected");

    // Each entry holds a name, two single-digit fields and "|", and ends with ";". The lazy group
    // captures the name before ":d:d:".
    const QString pictures = QStringLiteral("a:0:1:|;b:1:2:|;");
    const QString entry = QStringLiteral("([^;:]*?):\\d:\\d:");
    // appendLineBreak adds CRLF after each match's expanded template, giving "a\r\nb\r\n".
    QTest::newRow("picture names, one a line") << pictures << entry << "$1" << true << false << "a\r\nb\r\n";
    QTest::newRow("joined") << pictures << entry << "$1" << false << false << "ab";
    // No match gives an empty result; the appended break applies only to actual matches.
    QTest::newRow("no match") << pictures << "zzz"
                              << "$1" << true << false << "";
    // A backslash makes the next template character literal, so "\\$" writes a plain "$" after the
    // group.
    QTest::newRow("literal after backslash") << pictures << entry << "[$1\\$]" << false << false << "[a$][b$]";
    // stripLineBreaks removes both CRLF and a lone LF from each expansion before the appended CRLF
    // is added.
    QTest::newRow("line breaks stripped") << "<p>x\r\ny</p><p>z\nw</p>"
                                          << "<p>(.*?)</p>"
                                          << "$1" << true << true << "xy\r\nzw\r\n";
    QTest::newRow("line breaks kept") << "<p>x\r\ny</p>"
                                      << "<p>(.*?)</p>"
                                      << "$1" << false << false << "x\r\ny";
}

void TestTextRoutines::regexCollect()
{
    QFETCH(QString, subject);
    QFETCH(QString, expression);
    QFETCH(QString, templateText);
    QFETCH(bool, appendLineBreak);
    QFETCH(bool, stripLineBreaks);
    QFETCH(QString, expected);
    // DotMatchesEverythingOption lets ".*?" cross the line breaks inside the <p> elements.
    const QRegularExpression re(expression, QRegularExpression::DotMatchesEverythingOption);
    QCOMPARE(RegexCollect(subject, re, templateText, appendLineBreak, stripLineBreaks), expected);
    // RegexTest is expected to be true exactly on rows with non-empty output; every match in these
    // rows expands to non-empty text.
    QCOMPARE(RegexTest(subject, re), !expected.isEmpty());
}

void TestTextRoutines::regexReplaceShiftsPictureFlags()
{
    // Flag 1 becomes 0, then flag 2 becomes 1: no flag moves twice.
    const QRegularExpression one(QStringLiteral("([^;:]*?:)1(:\\d:)"));
    const QRegularExpression two(QStringLiteral("([^;:]*?:)2(:\\d:)"));
    const QString list = QStringLiteral("p1:1:0:|;p2:2:1:|;p3:0:2:|;");
    const QString shifted
        = RegexReplace(RegexReplace(list, one, QStringLiteral("$1\\0$2")), two, QStringLiteral("$1\\1$2"));
    QCOMPARE(shifted, QStringLiteral("p1:0:0:|;p2:1:1:|;p3:0:2:|;"));
    // With no match, RegexReplace returns its input unchanged.
    QCOMPARE(RegexReplace(QStringLiteral("none"), one, QStringLiteral("x")), QStringLiteral("none"));
}

void TestTextRoutines::composedTexts()
{
    // An empty path leaves the caption as the bare name; otherwise " | " joins the name and the
    // path.
    QCOMPARE(ComposeCategoryCaption(QStringLiteral("女装"), QString()), QStringLiteral("女装"));
    QCOMPARE(
        ComposeCategoryCaption(QStringLiteral("女装"), QStringLiteral("/d/女装")), QStringLiteral("女装 | /d/女装"));
    QCOMPARE(ComposeTitle(), QStringLiteral("澄岚网店通用CSV数据转换工具 V2.03"));

    // The fatal message is the prefix, CRLF, the detail, a blank line and a fixed instruction
    // text, and it ends with SupportFooter.
    const QString fatal = ComposeFatalMessage(QStringLiteral("打开数据库失败，错误信息："), QStringLiteral("boom"));
    QVERIFY(fatal.startsWith(QStringLiteral(
        "打开数据库失败，错误信息：\r\nboom\r\n\r\n选择“是”：将退出程序，同时可查看该错误的相关解决方法；\r\n"
        "选择“否”：将退出程序。\r\n\r\n请尝试我们提供的解决方法处理一下，再重新打开软件，如果仍然无法运行，请联系我们协"
        "助解决！")));
    QVERIFY(fatal.endsWith(SupportFooter()));
    // The footer opens with a blank line, which sets it apart from whatever body comes before it.
    QVERIFY(SupportFooter().startsWith(QStringLiteral("\r\n\r\n")));
    QVERIFY(SupportFooter().contains(SiteBase()));

    const QString restart
        = ComposeRestartMessage(QStringLiteral("创建主程序窗口失败，错误信息："), QStringLiteral("x"));
    // The restart message follows the same prefix, detail and blank-line pattern, with a shorter
    // instruction, and ends in the same footer.
    QCOMPARE(restart,
        QStringLiteral(
            "创建主程序窗口失败，错误信息：\r\nx\r\n\r\n请重新打开软件，如果仍然出现该问题，请联系我们协助解决！")
            + SupportFooter());
}

// A failure's path and reason, in the user's words for the common causes.
void TestTextRoutines::fileFailureReasons()
{
    test::TestHome home;
    // PathAndReason shows the path with native separators and maps "Is a directory" to a
    // user-facing phrase after a full-width colon.
    QCOMPARE(
        PathAndReason(home.path(), u"Is a directory"_s), QDir::toNativeSeparators(home.path()) + u"：这是一个文件夹"_s);
    // A reason with no mapping comes back word for word.
    QCOMPARE(FileFailureReason(home.file(u"x"_s), u"File too large"_s), u"File too large"_s);
#ifdef Q_OS_LINUX
    // A device that is always full: its write fails as on a full disk.
    QFile full(u"/dev/full"_s);
    // Unbuffered makes the write reach the device at once, so it fails here with -1 rather than
    // later at flush or close.
    QVERIFY(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QCOMPARE(full.write("x", 1), qint64(-1));
    // The reason is taken from the error string of the failed write, not from a fixed code.
    QCOMPARE(FileFailureReason(full.fileName(), full.errorString()), u"磁盘空间不足"_s);
#endif
}

void TestTextRoutines::localTextEncoding_data()
{
    QTest::addColumn<QString>("text");
    // A null QString must encode to the same, empty, bytes as the encoder gives.
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << u"<p style=\"a\">x</p>\r\n"_s;
    QTest::newRow("chinese") << u"宝贝描述"_s;
    QTest::newRow("mixed") << u"<p>宝贝 \"好\"</p>€ é"_s;
    QTest::newRow("outside the basic plane") << u"a😀b𠀀"_s;
    // An unpaired surrogate must turn into exactly the bytes Qt's encoder gives for it, whether
    // followed by ASCII, by CJK or by nothing.
    QTest::newRow("lone high surrogate before ascii") << u"a"_s + QChar(0xD83D) + u"b"_s;
    QTest::newRow("lone low surrogate") << u"宝"_s + QChar(0xDE00) + u"贝"_s;
    QTest::newRow("high surrogate at the end") << u"a"_s + QChar(0xD83D);
    QString plane;
    // Starts at 1, leaving out U+0000, and skips the surrogate range, because lone surrogates are
    // covered by the rows above.
    for (char32_t u = 1; u < 0x10000; ++u) {
        if (!QChar::isSurrogate(u))
            plane += QChar(char16_t(u));
    }
    QTest::newRow("every character of the basic plane") << plane;
}

// Written in GB18030, exactly as the converter writes the whole text.
void TestTextRoutines::localTextEncoding()
{
    QFETCH(QString, text);
    // Stateless stops the encoder from holding a high surrogate back for a later call, so the
    // whole text is encoded in one pass.
    QStringEncoder whole("GB18030", QStringEncoder::Flag::Stateless);
    const QByteArray expected = whole.encode(text);
    QCOMPARE(EncodeLocalText(text), expected);
    // A fixed round trip that runs on every row and does not depend on the row's text.
    QCOMPARE(DecodeLocalText(EncodeLocalText(u"宝贝 a"_s)), u"宝贝 a"_s);
}

void TestTextRoutines::versionText_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("beta");
    QTest::addColumn<QString>("expected");
    // The version is major×100 plus a two-digit minor: 203 gives "2.03" and 5 gives "0.05". A
    // non-zero beta appends " Beta" and its number.
    QTest::newRow("release") << 203 << 0 << "2.03";
    QTest::newRow("beta") << 210 << 3 << "2.10 Beta3";
    QTest::newRow("below one") << 5 << 0 << "0.05";
    QTest::newRow("round") << 300 << 0 << "3.00";
}

void TestTextRoutines::versionText()
{
    QFETCH(int, version);
    QFETCH(int, beta);
    QFETCH(QString, expected);
    QCOMPARE(VersionText(version, beta), expected);
}

// Texts whose GB18030 bytes are valid UTF-8 as well: only what the bytes
// declare may decide how they read.
void TestTextRoutines::localTextDecoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("html");
    QTest::addColumn<QString>("expected");

    for (const QString &text : { u"图片"_s, u"女装"_s, u"谢谢"_s, u"原装"_s, u"童装"_s, u"<p>图片</p>"_s }) {
        const QByteArray gb = QByteArray(QStringEncoder("GB18030").encode(text));
        // Each text is added twice, once as plain local text and once as .htm text, and both must
        // decode as GB18030.
        QTest::newRow(qPrintable(u"GB18030 "_s + text)) << gb << false << text;
        QTest::newRow(qPrintable(u"GB18030 .htm "_s + text)) << gb << true << text;
    }
    // A leading byte order mark selects the decoder and is not part of the result.
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF") + u"图片"_s.toUtf8() << false << u"图片"_s;
    QTest::newRow("UTF-16LE mark") << QByteArray("\xFF\xFE\xFE\x56\x47\x72", 6) << false << u"图片"_s;
    QTest::newRow("UTF-16BE mark") << QByteArray("\xFE\xFF\x56\xFE\x72\x47", 6) << false << u"图片"_s;
    // Without a mark, UTF-8 bytes are read as GB18030; the expected text is made by that same
    // decode, whatever it yields.
    QTest::newRow("UTF-8 without a mark is no declaration")
        << u"商品"_s.toUtf8() << false << QString(QStringDecoder("GB18030").decode(u"商品"_s.toUtf8()));

    const QString utf8Page
        = u"<html><head><META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"></head>图片</html>"_s;
    // In HTML mode the meta tag's charset decides how the page reads.
    QTest::newRow("meta charset utf-8") << utf8Page.toUtf8() << true << utf8Page;
    QTest::newRow("meta ignored outside .htm")
        << utf8Page.toUtf8() << false << QString(QStringDecoder("GB18030").decode(utf8Page.toUtf8()));
    const QString gbPage = u"<meta charset='gb2312'><p>图片</p>"_s;
    QTest::newRow("meta charset gb2312") << QByteArray(QStringEncoder("GB18030").encode(gbPage)) << true << gbPage;
    const QString big5Page = u"<meta charset=big5 /><p>謝謝</p>"_s;
    // A page written in Big5 and declaring big5 must decode back to the same traditional
    // characters.
    QTest::newRow("meta charset big5") << QByteArray(QStringEncoder("Big5").encode(big5Page)) << true << big5Page;
    const QString unknown = u"<meta charset=\"nonsense-7\"><p>童装</p>"_s;
    // An unrecognised charset name falls back to GB18030.
    QTest::newRow("unknown charset") << QByteArray(QStringEncoder("GB18030").encode(unknown)) << true << unknown;
    const QString notMeta = u"<metadata charset=utf-8><p>女装</p>"_s;
    // "<metadata" is not a meta tag, so its charset attribute is not used.
    QTest::newRow("no meta tag") << QByteArray(QStringEncoder("GB18030").encode(notMeta)) << true << notMeta;
}

void TestTextRoutines::localTextDecoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, html);
    QFETCH(QString, expected);
    // The html column picks which decoder is checked, matching the .htm or .ini file extension
    // used below.
    QCOMPARE(html ? DecodeHtmlText(bytes) : DecodeLocalText(bytes), expected);

    test::TestHome home;
    QString read;
    // ReadLocalTextFile reports success through its return value and fills the string it is given.
    // The decoding rule follows the file's extension, so the result must equal the direct decode
    // above.
    QVERIFY(ReadLocalTextFile(home.writeFile(html ? u"a.htm"_s : u"a.ini"_s, bytes), &read));
    QCOMPARE(read, expected);
}

// What the program writes it reads back unchanged, whatever charset a
// description's own meta tag names.
void TestTextRoutines::htmlTextRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("startsWith");
    // Descriptions with no declaration start directly with "<p>", with no byte order mark.
    for (const QString &text : { u"图片"_s, u"女装"_s, u"谢谢"_s, u"原装"_s, u"童装"_s })
        QTest::newRow(qPrintable(text)) << u"<p>"_s + text + u"</p>"_s << QByteArray("<p>");
    QTest::newRow("declares utf-8") << u"<meta charset=\"utf-8\"><p>图片</p>"_s << QByteArray("<meta");
    // Declaring gbk with "€" in the text still adds no mark.
    QTest::newRow("declares gbk") << u"<meta charset=gbk><p>图片€</p>"_s << QByteArray("<meta");
    QTest::newRow("declares latin-1, holds more")
        << u"<meta charset=iso-8859-1><p>图片</p>"_s << QByteArray("\xEF\xBB\xBF<meta");
    QTest::newRow("declares latin-1, fits") << u"<meta charset=iso-8859-1><p>café</p>"_s << QByteArray("<meta");
}

void TestTextRoutines::htmlTextRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, startsWith);
    const QByteArray bytes = EncodeHtmlText(text);
    // On failure, the hex dump shows which leading bytes were actually written.
    QVERIFY2(bytes.startsWith(startsWith), bytes.toHex().constData());
    QCOMPARE(DecodeHtmlText(bytes), text);
    // A text without a declaration is written as settings.ini is.
    if (!text.contains(u"<meta"_s))
        QCOMPARE(bytes, EncodeLocalText(text));
}

// Creates a QCoreApplication with no GUI and runs every slot of TestTextRoutines.
QTEST_GUILESS_MAIN(TestTextRoutines)
#include "tst_textroutines.moc"
