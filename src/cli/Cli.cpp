/*
 * Runs the command-line tool: a first parser reads the global options up to the command word, a
 * second parser reads the remaining words with that command's options, and runCommand then sets
 * the home, opens the store from --db or else the home's database file, and calls the command with
 * a CliContext. CliArgs hands the second parser's values to the command and gives positional words
 * out in order. Usage errors print where, message and usage and give 2; folder and store failures
 * give 1; help and version give 0.
 */
#include "cli/Cli.h"

#include "cli/CliCommands.h"
#include "cli/CliSyntax.h"
#include "core/config/AppHome.h"
#include "core/config/VersionInfo.h"
#include "core/store/DatabaseBootstrap.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace shopcsv {

namespace {

// Progress is drawn only for a person watching a terminal.
bool IsTerminal(const QTextStream &stream)
{
    // Only a stream on a QFile with an open handle can be a terminal; a string or other device
    // counts as none.
    const auto *file = qobject_cast<const QFile *>(stream.device());
    if (!file || file->handle() < 0)
        return false;
#ifdef Q_OS_WIN
    return _isatty(file->handle());
#else
    return isatty(file->handle());
#endif
}

// The columns of the terminal that shows stream; 0 when it is no terminal.
int TerminalWidth(const QTextStream &stream)
{
    if (!IsTerminal(stream))
        return 0;
#ifndef Q_OS_WIN
    // Asks the terminal for its columns; when that fails, reports 0 or runs on Windows, COLUMNS is
    // used, then 80.
    winsize size {};
    const auto *file = qobject_cast<const QFile *>(stream.device());
    if (ioctl(file->handle(), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
#endif
    const int columns = qEnvironmentVariableIntValue("COLUMNS");
    return columns > 0 ? columns : 80;
}

} // namespace

namespace {

// Why a folder cannot be made: the nearest part of its path that exists is a
// file, or may not be written in.
QString folderFailure(const QString &folder)
{
    // Walks up from the folder to the nearest part that exists or the root; a file there is
    // reported as such, and anything else as lacking write permission, e.g. a/b/c with a a file
    // gives "a is a file".
    QFileInfo part(QDir(folder).absolutePath());
    while (!part.exists() && !part.isRoot())
        part.setFile(part.absolutePath());
    const QString path = QDir::toNativeSeparators(part.absoluteFilePath());
    if (!part.isDir())
        return path + QStringLiteral(" is a file");
    return QStringLiteral("no permission to write in ") + path;
}

} // namespace

QString AbsolutePath(const QString &path)
{
    // A relative path is resolved against the current directory, cleared of . and .., and shown
    // with native separators.
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

CliArgs::CliArgs(const QCommandLineParser &parser)
    : m_parser(parser)
    , m_positional(parser.positionalArguments())
{ }

namespace {
QString withoutDashes(const QString &option)
{
    // The parser looks options up by name without the leading "--"; other spellings pass
    // unchanged.
    return option.startsWith(QStringLiteral("--")) ? option.mid(2) : option;
}
} // namespace

// The take methods for options only read the parser, so a flag or option can be asked for again.
bool CliArgs::takeFlag(const QString &flag)
{
    return m_parser.isSet(withoutDashes(flag));
}

std::optional<QString> CliArgs::takeOption(const QString &option)
{
    const QStringList values = m_parser.values(withoutDashes(option));
    if (values.isEmpty())
        return std::nullopt;
    // An option given twice is refused rather than letting one value win; an absent option gives
    // nullopt.
    if (values.size() > 1)
        throw UsageError(QStringLiteral("%1 is given twice").arg(option));
    return values.constFirst();
}

QStringList CliArgs::takeAllOptions(const QString &option)
{
    // Every value of a repeatable option in the order given, empty when it is absent.
    return m_parser.values(withoutDashes(option));
}

QString CliArgs::takePositional(const QString &what)
{
    if (m_positional.isEmpty())
        throw UsageError(QStringLiteral("missing %1").arg(what));
    // Positional words are consumed from the front, so commands take them in order and expectEmpty
    // then refuses any left over.
    return m_positional.takeFirst();
}

void CliArgs::expectEmpty() const
{
    if (!m_positional.isEmpty())
        throw UsageError(QStringLiteral("unexpected argument %1").arg(m_positional.constFirst()));
}

namespace {

// What a parser refused, naming the option as the user wrote it.
QString parseError(const QCommandLineParser &parser)
{
    // An unknown option is named in its written spelling; otherwise the parser's text loses its
    // final period and its first letter is lowered to read after "where: ".
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
        return QStringLiteral("unknown option ") + CliOptionSpelling(unknown.constFirst());
    QString text = parser.errorText();
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.isEmpty() ? text : text.at(0).toLower() + text.mid(1);
}

int usageError(QTextStream &err, const QString &where, const QString &message, const QString &usage)
{
    err << where << ": " << message << "\n" << usage;
    return 2;
}

// help [COMMAND]
int showHelp(const QStringList &words, QTextStream &out, QTextStream &err)
{
    // No word prints the program usage; one known command prints its usage; an unknown command or
    // an extra word gives 2.
    if (words.isEmpty()) {
        out << CliProgramUsage();
        return 0;
    }
    const CliCommand *command = FindCliCommand(words.constFirst());
    if (!command || words.size() > 1) {
        return usageError(err, QStringLiteral("shopcsv-cli help"),
            command ? QStringLiteral("unexpected argument ") + words.at(1)
                    : QStringLiteral("unknown command ") + words.constFirst(),
            CliProgramUsage());
    }
    out << CliCommandUsage(*command);
    return 0;
}

// A command line that parsed: the home folder, the store, then the command.
int runCommand(const CliCommand &command, const QCommandLineParser &parser, const QString &home, const QString &store,
    bool quiet, QTextStream &out, QTextStream &err)
{
    const QString where = QStringLiteral("shopcsv-cli ") + command.name;
    if (!home.isEmpty()) {
        // A home that cannot be made gives 1, with the reason from folderFailure.
        if (!QDir().mkpath(home)) {
            err << "shopcsv-cli: cannot make the home folder " << QDir::toNativeSeparators(QDir(home).absolutePath())
                << ": " << folderFailure(home) << "\n";
            return 1;
        }
        AppHome::setDir(home);
    }

    try {
        TDm dm;
        // --db connects to that store; without it the home's database file is set up, and a
        // failure there gives 1.
        if (!store.isEmpty()) {
            const StoreSetup connected = ConnectDatabase(store, dm);
            if (!connected.ok) {
                err << ConnectFailedText() << connected.plainMessage << "\n";
                return 1;
            }
        } else {
            const StoreSetup setup = BootstrapStore(dm, AppHome::databaseFile());
            if (!setup.ok) {
                err << setup.plainMessage << "\n";
                return 1;
            }
        }
        // Progress is drawn only when not quiet and the error stream is a terminal; the output
        // width is 0 when standard output is redirected, so tables are not cut.
        CliContext context { out, err, !quiet && IsTerminal(err), dm, TerminalWidth(out) };
        CliArgs commandArgs(parser);
        return command.run(context, commandArgs);
    } catch (const UsageError &e) {
        // UsageErrors thrown from CliArgs inside the command print its usage and give 2;
        // StoreErrors print their message and give 1.
        return usageError(err, where, e.message(), CliCommandUsage(command));
    } catch (const StoreError &e) {
        err << e.message() << "\n";
        return 1;
    }
}

} // namespace

int runCli(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QString program = QStringLiteral("shopcsv-cli");
    // Global options stand before the command; the rest is the command's.
    QCommandLineParser global;
    // Once the command word is seen, everything after it stays positional, so the command's
    // options are not refused as unknown global ones.
    global.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    AddCliOptions(global, CliGlobalOptions());
    // The parser takes the first word as the program name, hence the name put in front.
    if (!global.parse(QStringList { program } + args))
        return usageError(err, program, parseError(global), CliProgramUsage());
    if (global.isSet(QStringLiteral("help"))) {
        out << CliProgramUsage();
        return 0;
    }
    if (global.isSet(QStringLiteral("version"))) {
        out << VersionLine(program) << "\n";
        return 0;
    }
    const QString home = global.value(QStringLiteral("home"));
    const QString store = global.value(QStringLiteral("db"));
    const bool quiet = global.isSet(QStringLiteral("quiet"));
    QStringList words = global.positionalArguments();
    if (words.isEmpty())
        return usageError(err, program, QStringLiteral("no command given"), CliProgramUsage());
    const QString name = words.takeFirst();
    const CliCommand *command = FindCliCommand(name);
    if (!command)
        return usageError(err, program, QStringLiteral("unknown command ") + name, CliProgramUsage());

    const QString where = program + QLatin1Char(' ') + name;
    QCommandLineParser parser;
    AddCliOptions(parser, command->options);
    // where is put in front for the same reason, and errors name the command as well as the
    // program.
    if (!parser.parse(QStringList { where } + words))
        return usageError(err, where, parseError(parser), CliCommandUsage(*command));
    if (parser.isSet(QStringLiteral("help"))) {
        out << CliCommandUsage(*command);
        return 0;
    }
    // A command without a run function is help, and its positional words name the command to
    // describe.
    if (!command->run)
        return showHelp(parser.positionalArguments(), out, err);
    return runCommand(*command, parser, home, store, quiet, out, err);
}

} // namespace shopcsv
