/*
 * Builds one table of every shopcsv-cli command and global option (names, value name, help text,
 * how its value completes, the run function) and renders that table three ways: usage text for
 * help output, a bash completion script and a roff man page. CliCommandTable makes the commands
 * once, on first use, through makeCommands, which appends the shared help option to each. Parsers
 * take their options from the table through AddCliOptions, and CliRangeNamed maps --range words to
 * FolderRange values by list position. The parser, the help text and the generated documents all
 * read the same entries, so an option added here appears in all of them.
 */
#include "cli/CliSyntax.h"

#include "cli/CliCommands.h"
#include "core/config/VersionInfo.h"
#include "core/store/ShopFormat.h"

#include <QCommandLineParser>

namespace shopcsv {

namespace {

// The program name. It appears in every usage line, in the man page's version line and in the
// usage of the program as a whole.
const QString Program = QStringLiteral("shopcsv-cli");
// The global options as they appear between the program name and the command in each usage line.
const QString GlobalSynopsis = QStringLiteral("[--home DIR] [--db TEXT] [--quiet]");

// An option with an empty value name. QCommandLineOption reads that as a flag that takes no value,
// and valueCases skips it when it builds bash completion.
CliOption flag(const QString &name, const QString &help)
{
    return CliOption { { name }, QString(), help, CliCompletion::None, {} };
}

// An option with a value name, so the parser expects a value after it. completion and words decide
// what bash offers for that value; words are used only by the Words and WordsOrDirectory kinds.
CliOption valued(const QString &name, const QString &valueName, const QString &help,
    CliCompletion completion = CliCompletion::None, const QStringList &words = {})
{
    return CliOption { { name }, valueName, help, completion, words };
}

// The format names, read once during static initialisation. The joined forms go into synopses; for
// example, the range names below give "all|main|sub".
const QStringList ImportFormats = ImportFormatNames();
const QStringList ExportFormats = ExportFormatNames();
const QString ImportFormatWords = QStringList(ImportFormats).join(QLatin1Char('|'));
const QString ExportFormatWords = QStringList(ExportFormats).join(QLatin1Char('|'));
// Built from CliRangeNames, whose function-local static is ready whenever it is first called, even
// during this initialisation.
const QString RangeWords = CliRangeNames().join(QLatin1Char('|'));

// The --format option of both import commands. Bash completes it with the import format names.
CliOption importFormat()
{
    return valued(QStringLiteral("format"), QStringLiteral("FORMAT"),
        QStringLiteral("taobao (Taobao Assistant 4.x or 5.x) or paipai: the program that wrote the files; required"),
        CliCompletion::Words, ImportFormats);
}

// Its help names the choices with CliChoices; three formats a, b and c would read "a, b or c: the
// layout to write; required".
CliOption exportFormat()
{
    return valued(QStringLiteral("format"), QStringLiteral("FORMAT"),
        CliChoices(ExportFormats) + QStringLiteral(": the layout to write; required"), CliCompletion::Words,
        ExportFormats);
}

// The --into/--rename pair shared by import and import-dir. They are appended after --format, so
// they follow it in usage and in the man page.
QList<CliOption> importTarget()
{
    return {
        valued(QStringLiteral("into"), QStringLiteral("ID"),
            QStringLiteral("fill the existing category ID instead of a new one")),
        flag(QStringLiteral("rename"), QStringLiteral("with --into: give that category the new name")),
    };
}

// The help fills in what main and sub mean for the command. range("the folder itself", "its
// sub-folders") reads "all (the default), main (only the folder itself) or sub (only its
// sub-folders)".
CliOption range(const QString &main, const QString &sub)
{
    return valued(QStringLiteral("range"), QStringLiteral("RANGE"),
        QStringLiteral("all (the default), main (only ") + main + QStringLiteral(") or sub (only ") + sub
            + QLatin1Char(')'),
        CliCompletion::Words, CliRangeNames());
}

// --no-pictures with help text that differs from command to command.
CliOption noPictures(const QString &help)
{
    return flag(QStringLiteral("no-pictures"), help);
}

// The first synopsis entry goes on the usage line after the command name; each later entry starts
// an indented line (see synopsisOf). The man page joins all entries with spaces.
CliCommand importCommand()
{
    CliCommand import;
    import.name = QStringLiteral("import");
    import.summary = QStringLiteral("import one shop CSV file into a category and print its id");
    import.synopsis = { QStringLiteral("FILE"),
        QStringLiteral("--format ") + ImportFormatWords
            + QStringLiteral(" [--into ID [--rename]] [--pictures DIR | --no-pictures]") };
    import.arguments
        = { { QStringLiteral("FILE"),
              QStringLiteral("the .csv file of Taobao Assistant 4.x/5.x or Paipai Assistant") } };
    import.options = QList<CliOption> { importFormat() } + importTarget()
        + QList<CliOption> {
              valued(QStringLiteral("pictures"), QStringLiteral("DIR"),
                  QStringLiteral("the folder of the file's pictures (default: the folder named like the file, "
                                 "else images beside it); it must exist"),
                  CliCompletion::Directory),
              noPictures(QStringLiteral("import without pictures")),
          };
    import.details = QStringLiteral("Prints the id of the category it filled, also with --quiet.");
    import.run = runImportCommand;
    return import;
}

// Unlike import, its DIR argument completes to folders, and its --pictures value completes to the
// words same and images or to a folder.
CliCommand importDirCommand()
{
    CliCommand importDir;
    importDir.name = QStringLiteral("import-dir");
    importDir.summary = QStringLiteral("import every shop CSV file below a folder, one category per file");
    importDir.synopsis = { QStringLiteral("DIR"),
        QStringLiteral("--format ") + ImportFormatWords + QStringLiteral(" [--into ID [--rename]] [--range ")
            + RangeWords + QLatin1Char(']'),
        QStringLiteral("[--prefix P] [--suffix S] [--pictures same|images|DIR | --no-pictures]") };
    importDir.arguments = { { QStringLiteral("DIR"),
        QStringLiteral("the folder; its sub-folders become sub-categories"), CliCompletion::Directory } };
    // The order of this list is the order of the usage rows, the man page entries and the words
    // bash offers after a dash.
    importDir.options = QList<CliOption> { importFormat() } + importTarget()
        + QList<CliOption> {
              range(QStringLiteral("the folder itself"), QStringLiteral("its sub-folders")),
              valued(QStringLiteral("prefix"), QStringLiteral("P"),
                  QStringLiteral("only sub-folders whose names start with P; their categories leave it out")),
              valued(QStringLiteral("suffix"), QStringLiteral("S"),
                  QStringLiteral("only sub-folders whose names end with S; their categories leave it out")),
              valued(QStringLiteral("pictures"), QStringLiteral("WHERE"),
                  QStringLiteral("same (the folder named like each file; the default), images (beside each "
                                 "file) or a folder DIR"),
                  CliCompletion::WordsOrDirectory, { QStringLiteral("same"), QStringLiteral("images") }),
              noPictures(QStringLiteral("import without pictures")),
          };
    importDir.details = QStringLiteral("Prints the id of the category that holds the folder.");
    importDir.run = runImportDirCommand;
    return importDir;
}

// Its --pictures value completes only to the words same and images, with no folders, unlike
// export-dir's.
CliCommand exportCommand()
{
    CliCommand exportOne;
    exportOne.name = QStringLiteral("export");
    exportOne.summary = QStringLiteral("export one category as a shop CSV file");
    exportOne.synopsis = { QStringLiteral("OUT"),
        QStringLiteral("--format ") + ExportFormatWords + QStringLiteral(" --category ID [--checked] [--desc-files]"),
        QStringLiteral("[--pictures same|images | --no-pictures] [--overwrite | --merge]") };
    exportOne.arguments
        = { { QStringLiteral("OUT"), QStringLiteral("the file to write; \".csv\" is appended to a name without it") } };
    exportOne.options = {
        exportFormat(),
        valued(QStringLiteral("category"), QStringLiteral("ID"),
            QStringLiteral("the category to export, 0 for all categories; required")),
        flag(QStringLiteral("checked"), QStringLiteral("only the ticked items")),
        flag(QStringLiteral("desc-files"), QStringLiteral("common layout: descriptions as files, not inline")),
        valued(QStringLiteral("pictures"), QStringLiteral("WHERE"),
            QStringLiteral("images beside the file (the default) or same (the folder named like it)"),
            CliCompletion::Words, { QStringLiteral("same"), QStringLiteral("images") }),
        noPictures(QStringLiteral("export without pictures")),
        flag(QStringLiteral("overwrite"), QStringLiteral("replace an existing file once the export succeeded")),
        flag(QStringLiteral("merge"), QStringLiteral("append the items to an existing file")),
    };
    exportOne.details = QStringLiteral("Prints the path of the file it wrote. Paipai always puts the pictures into "
                                       "the folder named like the file.");
    exportOne.run = runExportCommand;
    return exportOne;
}

// --category is taken once per value, so several categories can be named. --existing chooses among
// three words that bash completes.
CliCommand exportDirCommand()
{
    CliCommand exportDir;
    exportDir.name = QStringLiteral("export-dir");
    exportDir.summary = QStringLiteral("export categories below a folder, one file per category");
    exportDir.synopsis = { QStringLiteral("DIR"),
        QStringLiteral("--format ") + ExportFormatWords + QStringLiteral(" --category ID [--category ID ...]"),
        QStringLiteral("[--range ") + RangeWords + QStringLiteral("] [--prefix P] [--suffix S] [--desc-files]"),
        QStringLiteral("[--pictures same|images|DIR | --no-pictures] [--existing overwrite|merge|skip]") };
    exportDir.arguments
        = { { QStringLiteral("DIR"), QStringLiteral("the folder the files go into"), CliCompletion::Directory } };
    exportDir.options = QList<CliOption> {
        exportFormat(),
        valued(QStringLiteral("category"), QStringLiteral("ID"),
            QStringLiteral("a category to export, 0 for all; may be given again; required")),
        range(QStringLiteral("the categories named"), QStringLiteral("their sub-categories")),
        valued(QStringLiteral("prefix"), QStringLiteral("P"),
            QStringLiteral("text before the name of each sub-category's folder")),
        valued(QStringLiteral("suffix"), QStringLiteral("S"),
            QStringLiteral("text after the name of each sub-category's folder")),
        valued(QStringLiteral("pictures"), QStringLiteral("WHERE"),
            QStringLiteral("same (the folder named like each file; the default), images (beside each "
                           "file) or a folder DIR"),
            CliCompletion::WordsOrDirectory, { QStringLiteral("same"), QStringLiteral("images") }),
        noPictures(QStringLiteral("export without pictures")),
        flag(QStringLiteral("desc-files"), QStringLiteral("common layout: descriptions as files, not inline")),
        valued(QStringLiteral("existing"), QStringLiteral("CHOICE"),
            QStringLiteral("overwrite, merge or skip the files that exist; without it they stop the run"),
            CliCompletion::Words, { QStringLiteral("overwrite"), QStringLiteral("merge"), QStringLiteral("skip") }),
    };
    exportDir.details = QStringLiteral("Prints how many files it wrote, skipped and failed.");
    exportDir.run = runExportDirCommand;
    return exportDir;
}

// Its --to value is the required export format, and --from is an optional import format; both
// complete from the format name lists.
CliCommand convertCommand()
{
    CliCommand convert;
    convert.name = QStringLiteral("convert");
    convert.summary = QStringLiteral("import a file and export it in another layout");
    convert.synopsis = { QStringLiteral("IN OUT"),
        QStringLiteral("--to ") + ExportFormatWords + QStringLiteral(" [--from ") + ImportFormatWords
            + QStringLiteral("] [--overwrite] [--no-pictures]") };
    convert.arguments = {
        { QStringLiteral("IN"),
            QStringLiteral("the shop CSV file to read; its pictures (the folder named like it, else images "
                           "beside it) come along") },
        { QStringLiteral("OUT"), QStringLiteral("the file to write") },
    };
    convert.options = {
        valued(QStringLiteral("to"), QStringLiteral("FORMAT"),
            CliChoices(ExportFormats) + QStringLiteral(": the layout to write; required"), CliCompletion::Words,
            ExportFormats),
        valued(QStringLiteral("from"), QStringLiteral("FORMAT"),
            CliChoices(ImportFormats) + QStringLiteral(" (default: told by IN's caption line)"), CliCompletion::Words,
            ImportFormats),
        flag(QStringLiteral("overwrite"), QStringLiteral("replace OUT when it exists")),
        noPictures(QStringLiteral("convert without pictures")),
    };
    convert.details = QStringLiteral("IN is imported into a new category, which is then exported; prints OUT's path.");
    convert.run = runConvertCommand;
    return convert;
}

// Has only one option of its own, --json, and no arguments, so its usage shows no Arguments
// section.
CliCommand categoriesCommand()
{
    CliCommand categories;
    categories.name = QStringLiteral("categories");
    categories.summary = QStringLiteral("list the categories with their item counts");
    categories.synopsis = { QStringLiteral("[--json]") };
    categories.options = { flag(
        QStringLiteral("json"), QStringLiteral("one JSON array of every category in id order, hidden ones included")) };
    categories.details = QStringLiteral("Without --json: a table of id, parent, name and the items in the common, "
                                        "Taobao and Paipai tables; hidden categories are marked.");
    categories.run = runCategoriesCommand;
    return categories;
}

// Its synopsis shows --category as required; the help text says 0 stands for all categories.
CliCommand checkPicturesCommand()
{
    CliCommand check;
    check.name = QStringLiteral("check-pictures");
    check.summary = QStringLiteral("list the items of a category whose pictures are missing from the picture store");
    check.synopsis = { QStringLiteral("--category ID [--json]") };
    check.options = {
        valued(QStringLiteral("category"), QStringLiteral("ID"),
            QStringLiteral("the category to check, 0 for all categories; required")),
        flag(QStringLiteral("json"), QStringLiteral("one JSON array of the items: id, category, name, missing")),
    };
    check.details = QStringLiteral("Without --json: a table of the item id, its name and the names of its missing "
                                   "pictures; the items are checked in the format their category is shown in.");
    check.run = runCheckPicturesCommand;
    return check;
}

// The only command here without a run function. Its COMMAND argument completes to the names of all
// commands (CliCompletion::Command).
CliCommand helpCommand()
{
    CliCommand help;
    help.name = QStringLiteral("help");
    help.summary = QStringLiteral("show the usage of a command");
    help.synopsis = { QStringLiteral("[COMMAND]") };
    help.arguments
        = { { QStringLiteral("COMMAND"), QStringLiteral("the command to explain"), CliCompletion::Command } };
    return help;
}

// The list order is the order of commands in the program usage, the man page and the bash case
// arms.
QList<CliCommand> makeCommands()
{
    QList<CliCommand> commands = { importCommand(), importDirCommand(), exportCommand(), exportDirCommand(),
        convertCommand(), categoriesCommand(), checkPicturesCommand(), helpCommand() };
    // Each command gets -h/--help last, so it appears in every command's usage, man entry and
    // option completion.
    for (CliCommand &command : commands)
        command.options << CliHelpOption();
    return commands;
}

// Two columns: the names padded to a common width, then the text.
QString columns(const QList<QPair<QString, QString>> &rows)
{
    // The first column is as wide as the longest name. With the names "import" and "import-dir",
    // width is 10, and each name is padded to 12 columns after a two-space indent, so the texts
    // line up.
    qsizetype width = 0;
    for (const auto &row : rows)
        width = std::max(width, row.first.size());
    QString text;
    for (const auto &row : rows)
        text += QStringLiteral("  ") + row.first.leftJustified(width + 2) + row.second + QLatin1Char('\n');
    return text;
}

// Capitalises the first character and adds a period: "show the usage of a command" becomes "Show
// the usage of a command.". An empty summary gives ".".
QString sentence(const QString &summary)
{
    return summary.left(1).toUpper() + summary.mid(1) + QLatin1Char('.');
}

// All names of the option, then its value name: "-h, --help" for a flag, "--format FORMAT" for a
// valued option.
QString spelled(const CliOption &option)
{
    QStringList names;
    for (const QString &name : option.names)
        names << CliOptionSpelling(name);
    QString text = names.join(QStringLiteral(", "));
    if (!option.valueName.isEmpty())
        text += QLatin1Char(' ') + option.valueName;
    return text;
}

// The first synopsis entry follows the command name on the usage line; each later entry goes on
// its own line after a newline and nine spaces.
QString synopsisOf(const CliCommand &command)
{
    QString text
        = QStringLiteral("usage: ") + Program + QLatin1Char(' ') + GlobalSynopsis + QLatin1Char(' ') + command.name;
    for (qsizetype k = 0; k < command.synopsis.size(); ++k)
        text += (k == 0 ? QStringLiteral(" ") : QStringLiteral("\n         ")) + command.synopsis.at(k);
    return text + QLatin1Char('\n');
}

// roff: a backslash and a leading dot or quote would be read as requests.
QString roff(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    text.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    if (text.startsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char('\'')))
        text.prepend(QStringLiteral("\\&"));
    return text;
}

// One tagged paragraph (.TP) per option: the names in bold and separated by commas, then the value
// name in italics, then the escaped help text on the next line.
QString roffOptions(const QList<CliOption> &options)
{
    QString text;
    for (const CliOption &option : options) {
        QStringList names;
        for (const QString &name : option.names)
            names << QStringLiteral("\\fB") + roff(CliOptionSpelling(name)) + QStringLiteral("\\fR");
        text += QStringLiteral(".TP\n") + names.join(QStringLiteral(", "));
        if (!option.valueName.isEmpty())
            text += QStringLiteral(" \\fI") + roff(option.valueName) + QStringLiteral("\\fR");
        text += QLatin1Char('\n') + roff(option.help) + QLatin1Char('\n');
    }
    return text;
}

// A double-quoted, space-separated word list, the form the generated script passes to
// _shopcsv_cli_words or _shopcsv_cli_dirs as one argument.
QString shellWords(const QStringList &words)
{
    return QLatin1Char('"') + words.join(QLatin1Char(' ')) + QLatin1Char('"');
}

// Every spelling of every option, so typing a dash offers both "-h" and "--help".
QString optionWords(const QList<CliOption> &options)
{
    QStringList words;
    for (const CliOption &option : options) {
        for (const QString &name : option.names)
            words << CliOptionSpelling(name);
    }
    return shellWords(words);
}

// The bash lines that complete the word after an option or in an argument's place.
QString completionOf(CliCompletion completion, const QStringList &words)
{
    switch (completion) {
    case CliCompletion::None:
        return QStringLiteral("COMPREPLY=()");
    case CliCompletion::Words:
        return QStringLiteral("_shopcsv_cli_words ") + shellWords(words);
    case CliCompletion::File:
        return QStringLiteral("_shopcsv_cli_files");
    case CliCompletion::Directory:
        return QStringLiteral("_shopcsv_cli_dirs");
    case CliCompletion::WordsOrDirectory:
        return QStringLiteral("_shopcsv_cli_dirs ") + shellWords(words);
    case CliCompletion::Command:
        break;
    }
    QStringList names;
    for (const CliCommand &command : CliCommandTable())
        names << command.name;
    return QStringLiteral("_shopcsv_cli_words ") + shellWords(names);
}

// One bash case arm per valued option; flags are skipped because the word after a flag is not its
// value. --format with formats a and b gives "--format) _shopcsv_cli_words "a b"; return ;;". The
// return keeps option or argument completion from running afterwards.
QString valueCases(const QList<CliOption> &options, const QString &indent)
{
    QString text;
    for (const CliOption &option : options) {
        if (option.valueName.isEmpty())
            continue;
        QStringList names;
        for (const QString &name : option.names)
            names << CliOptionSpelling(name);
        text += indent + names.join(QLatin1Char('|')) + QStringLiteral(") ")
            + completionOf(option.completion, option.words) + QStringLiteral("; return ;;\n");
    }
    return text;
}

} // namespace

// A name's index is its FolderRange value, so CliRangeNamed can convert by position.
const QStringList &CliRangeNames()
{
    // In the order of FolderRange's values.
    static const QStringList names = { QStringLiteral("all"), QStringLiteral("main"), QStringLiteral("sub") };
    return names;
}

// The match is exact and case-sensitive: "sub" is index 2 and gives FolderRange(2), while "Sub" or
// an unknown word gives nullopt.
std::optional<FolderRange> CliRangeNamed(const QString &word)
{
    const qsizetype index = CliRangeNames().indexOf(word);
    if (index < 0)
        return std::nullopt;
    return FolderRange(index);
}

// With fewer than two words there is nothing to join with "or": an empty list gives "" and {"a"}
// gives "a". {"a", "b", "c"} gives "a, b or c".
QString CliChoices(const QStringList &words)
{
    if (words.size() < 2)
        return words.join(QString());
    return words.mid(0, words.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + words.constLast();
}

// The options read before the command, in the order the program usage lists them. --home and --db
// take a value; the rest are flags. "v" has one letter and is spelled "-v".
const QList<CliOption> &CliGlobalOptions()
{
    static const QList<CliOption> options = {
        valued(QStringLiteral("home"), QStringLiteral("DIR"),
            QStringLiteral("the home folder of the store, settings, pictures and descriptions"),
            CliCompletion::Directory),
        valued(QStringLiteral("db"), QStringLiteral("TEXT"),
            QStringLiteral("the store for this run instead of the home's Data2.mdb: a database file, a connection "
                           "string (Provider=PostgreSQL;Host=H;Database=D;User ID=U) or a URI "
                           "(postgresql://U@H:PORT/D); a server's password comes from PGPASSWORD or ~/.pgpass"),
            CliCompletion::File),
        flag(QStringLiteral("quiet"), QStringLiteral("no progress line on stderr")),
        CliHelpOption(),
        CliOption { { QStringLiteral("v"), QStringLiteral("version") }, QString(), QStringLiteral("show the version"),
            CliCompletion::None, {} },
    };
    return options;
}

// One shared instance, used both in the global list and in every command's options.
const CliOption &CliHelpOption()
{
    static const CliOption option { { QStringLiteral("h"), QStringLiteral("help") }, QString(),
        QStringLiteral("show this usage"), CliCompletion::None, {} };
    return option;
}

// Built on first call and never changed afterwards. Commands taken from it by reference or
// pointer, as FindCliCommand returns them, stay valid for the rest of the run.
const QList<CliCommand> &CliCommandTable()
{
    static const QList<CliCommand> commands = makeCommands();
    return commands;
}

// A linear search by exact name. It returns nullptr for an unknown name, which the caller must
// check.
const CliCommand *FindCliCommand(const QString &name)
{
    for (const CliCommand &command : CliCommandTable()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

// Each name list becomes one QCommandLineOption. An empty value name makes it a flag; otherwise
// the parser wants a value after it.
void AddCliOptions(QCommandLineParser &parser, const QList<CliOption> &options)
{
    for (const CliOption &option : options)
        parser.addOption(QCommandLineOption(option.names, option.help, option.valueName));
}

// A one-character name gets one dash, any longer name two: "h" becomes "-h" and "help" becomes
// "--help".
QString CliOptionSpelling(const QString &name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The top-level help: the synopsis, a second line for the help command, a blurb, then two aligned
// tables of commands and of global options, and the exit statuses.
QString CliProgramUsage()
{
    QList<QPair<QString, QString>> commands;
    for (const CliCommand &command : CliCommandTable())
        commands.append({ command.name, command.summary });
    QList<QPair<QString, QString>> options;
    for (const CliOption &option : CliGlobalOptions())
        options.append({ spelled(option), option.help });
    return QStringLiteral("usage: ") + Program + QLatin1Char(' ') + GlobalSynopsis
        + QStringLiteral(" COMMAND [ARGUMENTS] [OPTIONS]\n"
                         "       shopcsv-cli help COMMAND\n\n"
                         "Moves item listings between the files of Taobao Assistant 4.x/5.x and Paipai Assistant\n"
                         "through the item store of ShopCsv.\n\nCommands:\n")
        + columns(commands) + QStringLiteral("\nOptions (before the command):\n") + columns(options)
        + QStringLiteral("\nExit status: 0 success, 1 failure, 2 usage error.\n");
}

// The Arguments section appears only when the command has arguments. The Options section always
// appears, because makeCommands gives every command at least -h/--help.
QString CliCommandUsage(const CliCommand &command)
{
    QString text = synopsisOf(command) + QLatin1Char('\n') + sentence(command.summary) + QLatin1Char('\n');
    if (!command.arguments.isEmpty()) {
        QList<QPair<QString, QString>> rows;
        for (const CliArgument &argument : command.arguments)
            rows.append({ argument.name, argument.help });
        text += QStringLiteral("\nArguments:\n") + columns(rows);
    }
    QList<QPair<QString, QString>> rows;
    for (const CliOption &option : command.options)
        rows.append({ spelled(option), option.help });
    text += QStringLiteral("\nOptions:\n") + columns(rows);
    if (!command.details.isEmpty())
        text += QLatin1Char('\n') + command.details + QLatin1Char('\n');
    return text;
}

// Each command gets one case arm. Inside it, the value of a valued option is completed first and
// returns; otherwise a word starting with a dash completes to that command's options, and any
// other word completes by its position among the arguments. Positions past the last argument get
// no completion.
QString CliBashCompletion()
{
    QString commandCases;
    QStringList commandNames;
    for (const CliCommand &command : CliCommandTable()) {
        commandNames << command.name;
        commandCases += QStringLiteral("    ") + command.name + QStringLiteral(")\n        case $prev in\n")
            + valueCases(command.options, QStringLiteral("        "))
            + QStringLiteral("        esac\n        if [[ $cur == -* ]]; then\n            _shopcsv_cli_words ")
            + optionWords(command.options) + QStringLiteral("\n");
        // Arguments complete by their position among the words that are no options.
        commandCases += QStringLiteral("        else\n            case $argument in\n");
        for (qsizetype k = 0; k < command.arguments.size(); ++k) {
            const CliArgument &argument = command.arguments.at(k);
            commandCases += QStringLiteral("            ") + QString::number(k) + QStringLiteral(") ")
                + completionOf(argument.completion, {}) + QStringLiteral(" ;;\n");
        }
        commandCases += QStringLiteral("            *) COMPREPLY=() ;;\n            esac\n        fi\n        ;;\n");
    }

    // The long spelling (the last name) of each valued option across all commands. The script uses
    // it after the command word to skip option values when it counts positional arguments.
    QStringList valueOptions;
    for (const CliCommand &command : CliCommandTable()) {
        for (const CliOption &option : command.options) {
            if (!option.valueName.isEmpty())
                valueOptions << CliOptionSpelling(option.names.constLast());
        }
    }
    // --format, --pictures, --category and others belong to several commands; removing duplicates
    // keeps each alternative in the case pattern only once.
    valueOptions.removeDuplicates();

    // The same value arms and names for the options that come before the command. The first loop
    // of the script skips their values.
    QString globalValueCases = valueCases(CliGlobalOptions(), QStringLiteral("        "));
    QStringList globalValueOptions;
    for (const CliOption &option : CliGlobalOptions()) {
        if (!option.valueName.isEmpty())
            globalValueOptions << CliOptionSpelling(option.names.constLast());
    }
    // The script finds the command by skipping dash words and the values of global valued options.
    // For "shopcsv-cli --home /x import-dir --format taobao sho<TAB>", the first loop skips /x and
    // stops at import-dir. The second loop skips taobao, so argument stays 0 and DIR's folder
    // completion runs. Until a command is found, the script completes global values, global
    // options or command names.
    return QStringLiteral("# bash completion for shopcsv-cli; made from its option tables by the build.\n"
                          "\n"
                          "_shopcsv_cli_words()\n"
                          "{\n"
                          "    mapfile -t COMPREPLY < <(compgen -W \"$1\" -- \"$cur\")\n"
                          "}\n"
                          "\n"
                          "_shopcsv_cli_files()\n"
                          "{\n"
                          "    compopt -o filenames 2>/dev/null\n"
                          "    mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
                          "}\n"
                          "\n"
                          "# Folders, and the words given (same, images) beside them.\n"
                          "_shopcsv_cli_dirs()\n"
                          "{\n"
                          "    compopt -o filenames 2>/dev/null\n"
                          "    mapfile -t COMPREPLY < <(compgen -W \"${1:-}\" -- \"$cur\"; compgen -d -- \"$cur\")\n"
                          "}\n"
                          "\n"
                          "_shopcsv_cli()\n"
                          "{\n"
                          "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
                          "    local command= argument=0 i word\n"
                          "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
                          "        word=${COMP_WORDS[i]}\n"
                          "        case $word in\n        ")
        + globalValueOptions.join(QLatin1Char('|'))
        + QStringLiteral(") ((i++)) ;;\n"
                         "        -*) ;;\n"
                         "        *) command=$word; break ;;\n"
                         "        esac\n"
                         "    done\n"
                         "    if [[ -z $command ]]; then\n"
                         "        case $prev in\n")
        + globalValueCases
        + QStringLiteral("        esac\n"
                         "        if [[ $cur == -* ]]; then\n"
                         "            _shopcsv_cli_words ")
        + optionWords(CliGlobalOptions())
        + QStringLiteral("\n"
                         "        else\n"
                         "            _shopcsv_cli_words ")
        + shellWords(commandNames)
        + QStringLiteral("\n"
                         "        fi\n"
                         "        return\n"
                         "    fi\n"
                         "    for ((i++; i < COMP_CWORD; i++)); do\n"
                         "        word=${COMP_WORDS[i]}\n"
                         "        case $word in\n        ")
        + valueOptions.join(QLatin1Char('|'))
        + QStringLiteral(") ((i++)) ;;\n"
                         "        -*) ;;\n"
                         "        *) ((argument++)) ;;\n"
                         "        esac\n"
                         "    done\n"
                         "    case $command in\n")
        + commandCases
        + QStringLiteral("    *) COMPREPLY=() ;;\n"
                         "    esac\n"
                         "}\n"
                         "\n"
                         "complete -F _shopcsv_cli shopcsv-cli\n");
}

// One .SS section per command: the bold command line, its synopsis joined with spaces, the summary
// sentence, any details, the arguments as italic tagged paragraphs, then its options.
QString CliManPage(const QString &manTemplate)
{
    QString commands;
    for (const CliCommand &command : CliCommandTable()) {
        commands += QStringLiteral(".SS \"") + command.name + QStringLiteral("\"\n.B shopcsv\\-cli ")
            + roff(command.name) + QLatin1Char('\n');
        commands += roff(command.synopsis.join(QLatin1Char(' '))) + QStringLiteral("\n.PP\n")
            + roff(sentence(command.summary)) + QLatin1Char('\n');
        if (!command.details.isEmpty())
            commands += roff(command.details) + QLatin1Char('\n');
        for (const CliArgument &argument : command.arguments) {
            commands += QStringLiteral(".TP\n\\fI") + roff(argument.name) + QStringLiteral("\\fR\n")
                + roff(argument.help) + QLatin1Char('\n');
        }
        commands += roffOptions(command.options);
    }
    QString page = manTemplate;
    // A placeholder missing from the template is left as it is; each one present is replaced at
    // every occurrence.
    page.replace(QStringLiteral("@VERSION@"), roff(VersionLine(Program)));
    // The trailing newline is replaced along with the placeholder, because the generated options
    // text already ends each entry with a newline.
    page.replace(QStringLiteral("@GLOBAL_OPTIONS@\n"), roffOptions(CliGlobalOptions()));
    page.replace(QStringLiteral("@COMMANDS@\n"), commands);
    return page;
}

} // namespace shopcsv
