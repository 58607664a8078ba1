#pragma once

#include "core/content/FolderRange.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

namespace shopcsv {

class CliArgs;
struct CliContext;

// What the shell offers for a value or an argument.
enum class CliCompletion { None, Words, File, Directory, WordsOrDirectory, Command };

// One option of a command. The usage, the bash completion and the man page are
// all made from these tables, so they name the same options.
struct CliOption
{
    QStringList names; // without dashes; a one-letter name is a short option
    QString valueName; // empty for a flag
    QString help;
    CliCompletion completion = CliCompletion::None;
    QStringList words; // the values it takes, for completion
};

struct CliArgument
{
    QString name;
    QString help;
    CliCompletion completion = CliCompletion::File;
};

struct CliCommand
{
    QString name;
    QString summary; // one line
    QStringList synopsis; // after the command's name, in lines
    QList<CliArgument> arguments;
    QList<CliOption> options;
    QString details; // what the usage says after the options
    int (*run)(CliContext &, CliArgs &) = nullptr;
};

// The options before the command: --home, --quiet, --help, --version.
const QList<CliOption> &CliGlobalOptions();
// The commands in the order the usage lists them (help included, without run).
const QList<CliCommand> &CliCommandTable();
const CliCommand *FindCliCommand(const QString &name);
// The option every command takes to show its usage.
const CliOption &CliHelpOption();

// Words as a help line names them: "a, b or c".
QString CliChoices(const QStringList &words);
// The values of --range (all, main, sub) and the range each names.
const QStringList &CliRangeNames();
std::optional<FolderRange> CliRangeNamed(const QString &word);

// Declares a table's options on a parser.
void AddCliOptions(QCommandLineParser &parser, const QList<CliOption> &options);
// "--name" or "-n", as a user writes it.
QString CliOptionSpelling(const QString &name);

// shopcsv-cli --help: the commands and the global options.
QString CliProgramUsage();
// shopcsv-cli help COMMAND: the synopsis, then one line per argument and option.
QString CliCommandUsage(const CliCommand &command);

// A bash completion script for shopcsv-cli.
QString CliBashCompletion();
// The man page: the template with @VERSION@, @GLOBAL_OPTIONS@ and @COMMANDS@
// filled in as roff.
QString CliManPage(const QString &manTemplate);

} // namespace shopcsv
