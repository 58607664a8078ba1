/*
 * Tests the command-line tool, mostly in-process through runCommandLine and once as a separate
 * executable. Every test runs for each engine row that test::addEngines adds. Each test builds a
 * throwaway home folder or store, runs one command line and compares the exit status, stdout and
 * stderr, often exactly. The help, completion and man-page tests walk CliCommandTable, so every
 * command and option in the tables is checked. Completion is tested by sourcing the generated bash
 * script, and the man page by running groff over it.
 */
#include "CliRunner.h"
#include "cli/CliCommands.h"
#include "cli/CliSyntax.h"
#include "core/store/CategoryRows.h"
#include "support/TestEngine.h"
#include "support/TestFiles.h"
#include "support/TestHome.h"
#include "support/TestStore.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace shopcsv;
using namespace Qt::StringLiterals;

using test::CliRun;
using test::runCommandLine;

class TestCli : public QObject
{
    Q_OBJECT
private slots:
    // Every test slot runs once for each engine row added here.
    void initTestCase_data() { test::addEngines(); }
    void init() { SKIP_WITHOUT_ENGINE(); }
    void categoriesOnFreshHome();
    void categoriesTable();
    void categoriesTableFitsTheTerminal();
    void checkPictures();
    void displayWidth_data();
    void displayWidth();
    void usageErrors_data();
    void usageErrors();
    void usageErrorsNameTheWord_data();
    void usageErrorsNameTheWord();
    void help_data();
    void help();
    void version();
    void completion_data();
    void completion();
    void completionOffersEveryOption();
    void manPageNamesEveryOption();
    void brokenDatabaseFails();
    void storeCannotBeMade_data();
    void storeCannotBeMade();
    void wholeBinary();
};

void TestCli::categoriesOnFreshHome()
{
    test::TestHome home;
    // A fresh home has no store yet; the command must create it and report an empty list.
    const CliRun r = runCommandLine(home, { u"categories"_s, u"--json"_s });
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QString());
    QCOMPARE(QJsonDocument::fromJson(r.out.toUtf8()).array().size(), 0);
    // Only the file engine leaves a Data2.mdb in the home; on Postgres the store lives on the
    // server.
    QCOMPARE(QFileInfo(home.file(u"Data2.mdb"_s)).isFile(), !test::onPostgres());
    // Creating the store also seeds six DataType rows.
    QCOMPARE(test::storeRows(home, u"select count(*) from DataType"_s), QStringList { u"6"_s });
}

// A small store: a visible category with items in each table, and a hidden one.
void TestCli::categoriesTable()
{
    test::TestStore store;
    // The third argument is visibility: 夏季新款 is added with false below and is listed as (hidden).
    const qint64 women = store.addCategory(u"女装"_s, 0, true, u"/shop/女装.csv"_s);
    store.addCategory(u"夏季新款"_s, women, false);
    store.addCategory(u"Bags"_s, 0, true);
    for (const char *name : { "a", "b" })
        store.exec(u"insert into BaseData (cID, 商品名称) values (?, ?)"_s, { women, QString::fromUtf8(name) });
    store.exec(u"insert into BabyData (cID, 宝贝名称) values (?, ?)"_s, { women, u"a"_s });
    const CliRun r = runCommandLine(store.home, { u"categories"_s });
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // An exact layout: columns are padded by display width, so the two-cell Chinese names line up
    // with the ASCII ones.
    QCOMPARE(r.out,
        u"ID  PARENT  NAME               COMMON  TAOBAO  PAIPAI\n"
        " 1       0  女装                    2       1       0\n"
        " 2       1  (hidden) 夏季新款       0       0       0\n"
        " 3       0  Bags                    0       0       0\n"_s);
}

// On a narrow terminal the names are cut, the numbers stay whole.
void TestCli::categoriesTableFitsTheTerminal()
{
    CategoryRow row;
    row.id = 12;
    row.name = u"夏季新款雪纺连衣裙韩版修身长袖衬衫"_s;
    row.visible = true;
    row.commonItems = 150000;
    CategoryRow plain = row;
    plain.id = 13;
    plain.name = u"Bags"_s;
    // A width of 50 forces the name column to shrink; every line, the header included, must come
    // out exactly 50 cells wide.
    const QString table = CategoryTable({ row, plain }, 50);
    const QStringList lines = table.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    for (const QString &line : lines)
        QCOMPARE(DisplayWidth(line), 50);
    // The long name is cut to its first characters plus an ellipsis, while 150000 stays whole at
    // the end of the line.
    QVERIFY(lines.at(1).startsWith(u"12       0  夏季新款雪纺… "_s));
    QVERIFY(lines.at(1).endsWith(u"150000       0       0"_s));
    // Without a terminal nothing is cut.
    QVERIFY(CategoryTable({ row }, 0).contains(row.name));
}

// Each category is checked in its own format: 女装 as Taobao (its picture
// list counts), 男装 as common.
void TestCli::checkPictures()
{
    test::TestStore store;
    // The picture store holds only p1, as images/p1.jpg; every other picture named below is
    // missing.
    store.home.writeFile(u"images/p1.jpg"_s, "x");
    const qint64 women = store.addCategory(u"女装"_s);
    const qint64 men = store.addCategory(u"男装"_s);
    // Per the test's comment, this makes 女装 be checked as Taobao, so its BabyData picture lists
    // count.
    store.exec(u"update Category set tID = 2 where cID = ?"_s, { women });
    // The missing picture 'lost' in this BaseData row is not reported below, because 女装 is checked
    // from BabyData.
    store.exec(u"insert into BaseData(bID, 商品名称, 图片1, cID) values(1, '连衣裙', 'lost', ?)"_s, { women });
    // The 新图片 list names p1, a and b; only a and b are missing, and the row is reported under its
    // bID 1.
    store.exec(u"insert into BabyData(ID, bID, 宝贝名称, 图片1, 新图片, cID) values(11, 1, '连衣裙', 'p1', "
               u"'p1:1:0:|;a:1:1:|;b:1:2:|;', ?)"_s,
        { women });
    // Its only picture, p1, exists, so this row is not listed.
    store.exec(u"insert into BabyData(ID, bID, 宝贝名称, 图片1, cID) values(12, 2, 'Bag', 'p1', ?)"_s, { women });
    // 男装 stays common: its BaseData row names p1, which exists, and c, which does not.
    store.exec(u"insert into BaseData(bID, 商品名称, 图片1, 图片2, cID) values(3, '夹克', 'p1', 'c', ?)"_s, { men });

    const CliRun one = runCommandLine(store.home, { u"check-pictures"_s, u"--category"_s, QString::number(women) });
    QCOMPARE(one.err, QString());
    QCOMPARE(one.status, 0);
    QCOMPARE(one.out,
        u"ID  NAME    MISSING\n"
        " 1  连衣裙  a, b\n"_s);

    // Category 0 checks every category; the JSON has one object per item with missing pictures,
    // 女装's first.
    const CliRun all = runCommandLine(store.home, { u"check-pictures"_s, u"--category"_s, u"0"_s, u"--json"_s });
    QCOMPARE(all.status, 0);
    const QJsonArray items = QJsonDocument::fromJson(all.out.toUtf8()).array();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0).toObject().value(u"id"_s).toInteger(), 1);
    QCOMPARE(items.at(0).toObject().value(u"category"_s).toInteger(), women);
    QCOMPARE(items.at(1).toObject().value(u"name"_s).toString(), u"夹克"_s);
    QCOMPARE(items.at(1).toObject().value(u"missing"_s).toArray(), QJsonArray { u"c"_s });

    // An unknown category id is a failure at run time (status 1), not a usage error (status 2).
    const CliRun none = runCommandLine(store.home, { u"check-pictures"_s, u"--category"_s, u"99"_s });
    QCOMPARE(none.status, 1);
    QCOMPARE(none.err, u"shopcsv-cli check-pictures: there is no category 99\n"_s);
    const CliRun table = runCommandLine(store.home, { u"check-pictures"_s, u"--category"_s, u"0"_s });
    QCOMPARE(table.status, 0);
    // The header plus the two items: three lines.
    QCOMPARE(table.out.count(u'\n'), 3);
    const CliRun emptyCategory = runCommandLine(
        store.home, { u"check-pictures"_s, u"--category"_s, QString::number(store.addCategory(u"空"_s)), u"--json"_s });
    // A category without items still prints an empty JSON array.
    QCOMPARE(emptyCategory.out, u"[]\n"_s);
}

void TestCli::displayWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    // Width is counted in terminal cells: Chinese and full-width characters take two, half-width
    // katakana one, and a combining accent none.
    QTest::newRow("ascii") << u"Bags 12"_s << 7;
    QTest::newRow("chinese") << u"女装"_s << 4;
    QTest::newRow("full-width digits") << u"１２"_s << 4;
    QTest::newRow("half-width katakana") << u"ｱｦｱｴ"_s << 4;
    QTest::newRow("combining accent") << u"e\u0301"_s << 1;
    // Characters outside the basic plane are surrogate pairs in QString, yet each counts once, as
    // two cells.
    QTest::newRow("outside the basic plane") << u"𠀀😀"_s << 4;
}

void TestCli::displayWidth()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QCOMPARE(DisplayWidth(text), width);
}

void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    // Every case must exit with status 2 and print the usage.
    QTest::newRow("no command") << QStringList {};
    QTest::newRow("unknown command") << QStringList { u"frobnicate"_s };
    QTest::newRow("unknown option") << QStringList { u"--loud"_s, u"categories"_s };
    QTest::newRow("extra argument") << QStringList { u"categories"_s, u"--xml"_s };
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, args);
    test::TestHome home;
    const CliRun r = runCommandLine(home, args);
    QCOMPARE(r.status, 2);
    QVERIFY(r.err.contains(u"usage: shopcsv-cli"_s));
}

void TestCli::usageErrorsNameTheWord_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("usage");
    // The usage of the whole program, used for rows where no command has been recognised.
    const QString program = u"usage: shopcsv-cli [--home DIR] [--db TEXT] [--quiet] COMMAND"_s;
    QTest::newRow("global option") << QStringList { u"--loud"_s, u"categories"_s }
                                   << u"shopcsv-cli: unknown option --loud"_s << program;
    QTest::newRow("--home without its folder")
        << QStringList { u"--home"_s } << u"shopcsv-cli: missing value after '--home'"_s << program;
    QTest::newRow("no command") << QStringList {} << u"shopcsv-cli: no command given"_s << program;
    QTest::newRow("unknown command") << QStringList { u"frobnicate"_s } << u"shopcsv-cli: unknown command frobnicate"_s
                                     << program;
    // An option that belongs to another command is still unknown to this one.
    QTest::newRow("option of another command")
        << QStringList { u"categories"_s, u"--format"_s, u"paipai"_s }
        << u"shopcsv-cli categories: unknown option --format"_s
        << u"usage: shopcsv-cli [--home DIR] [--db TEXT] [--quiet] categories [--json]"_s;
    QTest::newRow("short option") << QStringList { u"import"_s, u"x.csv"_s, u"-q"_s }
                                  << u"shopcsv-cli import: unknown option -q"_s
                                  << u"usage: shopcsv-cli [--home DIR] [--db TEXT] [--quiet] import FILE"_s;
    QTest::newRow("missing value") << QStringList { u"export"_s, u"x.csv"_s, u"--category"_s, u"1"_s, u"--format"_s }
                                   << u"shopcsv-cli export: missing value after '--format'"_s
                                   << u"usage: shopcsv-cli [--home DIR] [--db TEXT] [--quiet] export OUT"_s;
    // A flag given a value with = is refused; the value is not silently ignored.
    QTest::newRow("a value for a flag") << QStringList { u"categories"_s, u"--json=yes"_s }
                                        << u"shopcsv-cli categories: unexpected value after '--json'"_s
                                        << u"usage: shopcsv-cli [--home DIR] [--db TEXT] [--quiet] categories"_s;
    QTest::newRow("a wrong value") << QStringList { u"import-dir"_s, u"d"_s, u"--format"_s, u"youa"_s }
                                   << u"shopcsv-cli import-dir: unknown format youa (taobao or paipai)"_s
                                   << u"usage: shopcsv-cli [--home DIR] [--db TEXT] [--quiet] import-dir DIR"_s;
    QTest::newRow("an option twice") << QStringList { u"convert"_s, u"a.csv"_s, u"b.csv"_s, u"--to"_s, u"common"_s,
        u"--to"_s, u"paipai"_s } << u"shopcsv-cli convert: --to is given twice"_s
                                     << u"usage: shopcsv-cli [--home DIR] [--db TEXT] [--quiet] convert IN OUT"_s;
    QTest::newRow("an argument too many")
        << QStringList { u"categories"_s, u"all"_s } << u"shopcsv-cli categories: unexpected argument all"_s
        << u"usage: shopcsv-cli [--home DIR] [--db TEXT] [--quiet] categories"_s;
    QTest::newRow("check-pictures without a category")
        << QStringList { u"check-pictures"_s, u"--json"_s } << u"shopcsv-cli check-pictures: --category is required"_s
        << u"usage: shopcsv-cli [--home DIR] [--db TEXT] [--quiet] check-pictures --category ID"_s;
    // Text that is not a plain id is refused and quoted back in the message.
    QTest::newRow("check-pictures with a wrong category")
        << QStringList { u"check-pictures"_s, u"--category"_s, u"1 or 1=1"_s }
        << u"shopcsv-cli check-pictures: --category needs a category id, not 1 or 1=1"_s
        << u"usage: shopcsv-cli [--home DIR] [--db TEXT] [--quiet] check-pictures"_s;
    // help with an unknown command is also a usage error and shows the program's usage.
    QTest::newRow("help on an unknown command")
        << QStringList { u"help"_s, u"frobnicate"_s } << u"shopcsv-cli help: unknown command frobnicate"_s << program;
}

// The first line names what is wrong; the usage of the command follows.
void TestCli::usageErrorsNameTheWord()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    QFETCH(QString, usage);
    test::TestHome home;
    const CliRun r = runCommandLine(home, args);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QString());
    // The first line of stderr is the error, and the second line starts with the usage.
    QCOMPARE(r.err.section(u'\n', 0, 0), error);
    // startsWith, because the usage line may continue with options beyond the given prefix.
    QVERIFY2(r.err.section(u'\n', 1, 1).startsWith(usage), qPrintable(r.err));
}

void TestCli::help_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("command");
    QTest::newRow("--help") << QStringList { u"--help"_s } << QString();
    QTest::newRow("-h") << QStringList { u"-h"_s } << QString();
    QTest::newRow("help") << QStringList { u"help"_s } << QString();
    // Two rows per command, help NAME and NAME --help, so every command in the table is covered.
    for (const CliCommand &command : CliCommandTable()) {
        QTest::addRow("help %s", qPrintable(command.name)) << QStringList { u"help"_s, command.name } << command.name;
        QTest::addRow("%s --help", qPrintable(command.name))
            << QStringList { command.name, u"--help"_s } << command.name;
    }
    // --help wins even after words that would otherwise be an error, such as the unknown format
    // youa.
    QTest::newRow("--help after other words")
        << QStringList { u"export"_s, u"x.csv"_s, u"--format"_s, u"youa"_s, u"--help"_s } << u"export"_s;
}

// The usage goes to stdout with status 0 and opens no store; a command's usage
// has one line per option of its table.
void TestCli::help()
{
    QFETCH(QStringList, args);
    QFETCH(QString, command);
    test::TestHome home;
    const CliRun r = runCommandLine(home, args);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QString());
    // Asking for help must not create the store.
    QVERIFY(!QFileInfo::exists(home.file(u"Data2.mdb"_s)));
    const QStringList lines = r.out.split(u'\n');
    const auto hasLine = [&lines](const QString &start) {
        return std::any_of(
            lines.begin(), lines.end(), [&start](const QString &line) { return line.startsWith(start); });
    };
    if (command.isEmpty()) {
        QVERIFY(r.out.startsWith(u"usage: shopcsv-cli [--home DIR] [--db TEXT] [--quiet] COMMAND"_s));
        for (const CliCommand &entry : CliCommandTable())
            QVERIFY2(hasLine(u"  "_s + entry.name + u' '), qPrintable(entry.name));
        for (const QString &option : { u"--home DIR"_s, u"--quiet"_s, u"-h, --help"_s, u"-v, --version"_s })
            QVERIFY2(hasLine(u"  "_s + option), qPrintable(option));
        return;
    }
    QVERIFY(r.out.startsWith(u"usage: shopcsv-cli [--home DIR] [--db TEXT] [--quiet] "_s + command));
    for (const CliOption &option : FindCliCommand(command)->options) {
        const QString name = CliOptionSpelling(option.names.constLast());
        // Each option's long spelling appears exactly once at the start of a line, optionally
        // after a one-letter form and a comma, as in '  -h, --help'.
        QCOMPARE(r.out.count(QRegularExpression(u"\n  (-., )?"_s + name + u"[ \n]"_s)), 1);
    }
}

void TestCli::version()
{
    for (const QString &option : { u"--version"_s, u"-v"_s }) {
        const CliRun r = runCommandLine({ option });
        QCOMPARE(r.status, 0);
        // Matches the whole output: the version, then a build tag with no spaces or closing
        // parenthesis, then one newline.
        QVERIFY2(QRegularExpression(u"^shopcsv-cli V2\\.03 \\(build [^ )]+\\)\n$"_s).match(r.out).hasMatch(),
            qPrintable(r.out));
    }
}

void TestCli::completion_data()
{
    QTest::addColumn<QString>("line"); // the words typed; the last one is being completed
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("commands") << u"shopcsv-cli ex"_s << QStringList { u"export"_s, u"export-dir"_s };
    QTest::newRow("global options") << u"shopcsv-cli --h"_s << QStringList { u"--home"_s, u"--help"_s };
    QTest::newRow("a command after --home") << u"shopcsv-cli --home /tmp con"_s << QStringList { u"convert"_s };
    QTest::newRow("options of a command") << u"shopcsv-cli export out.csv --f"_s << QStringList { u"--format"_s };
    // A trailing space means a new, empty word is being completed, so every value is offered in
    // table order.
    QTest::newRow("values of an option") << u"shopcsv-cli export out.csv --format "_s
                                         << QStringList { u"taobao4"_s, u"taobao5"_s, u"paipai"_s, u"common"_s };
    QTest::newRow("values after an option's value")
        << u"shopcsv-cli export-dir d --format paipai --existing m"_s << QStringList { u"merge"_s };
    QTest::newRow("a folder or a word") << u"shopcsv-cli import-dir d --pictures sa"_s << QStringList { u"same"_s };
    // An option that takes an id offers nothing to complete.
    QTest::newRow("nothing for an id") << u"shopcsv-cli import x.csv --into "_s << QStringList {};
    QTest::newRow("help on a command") << u"shopcsv-cli help im"_s << QStringList { u"import"_s, u"import-dir"_s };
    // convert takes two arguments; a third offers nothing.
    QTest::newRow("no third argument") << u"shopcsv-cli convert a.csv --to common b.csv "_s << QStringList {};
}

namespace {

// What the generated completion offers for a line, as bash computes it.
QStringList complete(const QString &line)
{
    // A trailing space produces an empty last word, which is the word being completed.
    QStringList words = line.split(u' ');
    QStringList quoted;
    for (const QString &word : words)
        quoted << u"'"_s + word + u"'"_s;
    QProcess bash;
    bash.setWorkingDirectory(QDir::tempPath());
    // The completion file is passed as $0 and sourced, COMP_WORDS and COMP_CWORD are set as bash
    // itself would set them, then _shopcsv_cli runs and COMPREPLY is printed one entry per line.
    bash.start(u"bash"_s,
        { u"-c"_s,
            u"source \"$0\" && COMP_WORDS=("_s + quoted.join(u' ') + u") && COMP_CWORD="_s
                + QString::number(words.size() - 1) + u" && _shopcsv_cli && printf '%s\\n' \"${COMPREPLY[@]}\""_s,
            QStringLiteral(SHOPCSV_COMPLETION_FILE) });
    // A failure becomes one odd entry, so the comparison fails showing bash's error instead of an
    // empty list.
    if (!bash.waitForFinished(10000) || bash.exitCode() != 0)
        return { u"<bash failed: "_s + QString::fromUtf8(bash.readAllStandardError()) + u'>' };
    return QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

void TestCli::completion()
{
    QFETCH(QString, line);
    QFETCH(QStringList, offered);
    QCOMPARE(complete(line), offered);
}

void TestCli::completionOffersEveryOption()
{
    // For each command, a lone '-' must offer every spelling of every option, in table order.
    for (const CliCommand &command : CliCommandTable()) {
        QStringList names;
        for (const CliOption &option : command.options) {
            for (const QString &name : option.names)
                names << CliOptionSpelling(name);
        }
        QCOMPARE(complete(u"shopcsv-cli "_s + command.name + u" -"_s), names);
    }
}

// The page names every command and option of the tables, and roff reads it without a warning.
void TestCli::manPageNamesEveryOption()
{
    const QByteArray bytes = test::readAll(QStringLiteral(SHOPCSV_MAN_PAGE));
    const QString page = QString::fromUtf8(bytes);
    // Options appear in bold in the roff source with their hyphens escaped, as in \fB\-\-home\fR.
    const auto roffName = [](const QString &name) -> QString {
        return u"\\fB"_s + QString(CliOptionSpelling(name)).replace(u'-', u"\\-"_s) + u"\\fR"_s;
    };
    // Global options must be named before the COMMANDS section starts.
    for (const CliOption &option : CliGlobalOptions())
        QVERIFY2(page.section(u".SH COMMANDS"_s, 0, 0).contains(roffName(option.names.constLast())),
            qPrintable(option.names.constLast()));
    for (const CliCommand &command : CliCommandTable()) {
        // A command's section runs from its .SS heading up to the next .SS; its options must be
        // named inside it.
        const QString section = page.section(u".SS \""_s + command.name + u"\"\n"_s, 1).section(u".SS "_s, 0, 0);
        QVERIFY2(!section.isEmpty(), qPrintable(command.name));
        for (const CliOption &option : command.options)
            QVERIFY2(section.contains(roffName(option.names.constLast())),
                qPrintable(command.name + u' ' + option.names.constLast()));
    }

    QProcess groff;
    // -z formats without writing any output and -ww turns on all warnings, so any warning lands on
    // stderr.
    groff.start(
        u"groff"_s, { u"-Kutf8"_s, u"-man"_s, u"-Tutf8"_s, u"-ww"_s, u"-z"_s, QStringLiteral(SHOPCSV_MAN_PAGE) });
    QVERIFY(groff.waitForFinished(10000));
    QCOMPARE(groff.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(groff.readAllStandardError()), QString());
}

void TestCli::brokenDatabaseFails()
{
    // This test writes a Data2.mdb into the home, and only the file engine opens that file.
    if (test::onPostgres())
        QSKIP("the home's Data2.mdb: SQLite's own");
    test::TestHome home;
    // Seventeen bytes repeated 100 times: 1700 bytes that are not a database.
    home.writeFile(u"Data2.mdb"_s, QByteArray("no database here\n").repeated(100));
    // Without storeOptions, only the home folder is named.
    const CliRun r = runCommandLine({ u"--home"_s, home.path(), u"categories"_s });
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.startsWith(u"打开数据库失败，错误信息：\n"_s));
    // Only the failure is reported, without the 选择“是” wording.
    QVERIFY(!r.err.contains(u"选择“是”"_s));
}

void TestCli::storeCannotBeMade_data()
{
    QTest::addColumn<QString>("folder"); // made below the test's home folder
    QTest::addColumn<QString>("file"); // written below it
    QTest::addColumn<QString>("home"); // given as --home
    QTest::addColumn<QString>("message"); // in the message, after the paths are put in

    // A folder sits where the store file should go.
    QTest::newRow("the store is a folder")
        << u"Data2.mdb"_s << QString() << u"."_s << u"HOME/Data2.mdb：这是一个文件夹"_s;
    // A plain file blocks the path where the home folder would be created.
    QTest::newRow("a file where the home folder goes")
        << QString() << u"file"_s << u"file/home"_s
        << u"cannot make the home folder HOME/file/home: HOME/file is a file"_s;
}

// What cannot be made, where and why; never a bare message of the engine.
void TestCli::storeCannotBeMade()
{
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QString, home);
    QFETCH(QString, message);
    // The folder case needs the store file in the home, which Postgres does not use.
    if (test::onPostgres() && !folder.isEmpty())
        QSKIP("the home's Data2.mdb: SQLite's own");
    test::TestHome root;
    if (!folder.isEmpty())
        QVERIFY(QDir(root.path()).mkpath(folder));
    if (!file.isEmpty())
        root.writeFile(file, "in the way");
    QStringList args = root.storeOptions();
    // args[1] is the value of --home, which storeOptions puts first; here it points at the case's
    // home.
    args[1] = QDir(root.path()).filePath(home);
    const CliRun r = runCommandLine(args + QStringList { u"categories"_s });
    QCOMPARE(r.status, 1);
    // HOME in the expected message stands for the root path, written with native separators as the
    // tool prints it.
    QVERIFY2(r.err.contains(message.replace(u"HOME"_s, QDir::toNativeSeparators(root.path()))), qPrintable(r.err));
}

void TestCli::wholeBinary()
{
    test::TestHome home;
    QProcess process;
    // Runs the built executable as a process of its own, so a real start-up and exit are covered.
    process.start(
        QStringLiteral(SHOPCSV_CLI_PATH), home.storeOptions() + QStringList { u"--quiet"_s, u"categories"_s });
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // With --quiet, even the categories output is empty on stdout.
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
}

// A main without a GUI: the tests need a QCoreApplication but no display.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
