#pragma once

#include "core/store/ShopFormat.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>
#include <stdexcept>

class QCommandLineParser;

namespace shopcsv {

enum class ImportCheck;
struct CategoryRow;
struct SingleExportResult;
class TDm;

// A command line that is not well formed; exits with status 2.
class UsageError : public std::runtime_error
{
public:
    explicit UsageError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    { }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// One command's options and arguments as its parser read them; the arguments
// are taken off in order as the command reads them. Options are named "--name".
class CliArgs
{
public:
    explicit CliArgs(const QCommandLineParser &parser);

    bool takeFlag(const QString &flag);
    // Fails when the option is given twice.
    std::optional<QString> takeOption(const QString &option);
    QStringList takeAllOptions(const QString &option);
    QString takePositional(const QString &what);
    // Fails on any argument no step took.
    void expectEmpty() const;

private:
    const QCommandLineParser &m_parser;
    QStringList m_positional;
};

struct CliContext
{
    QTextStream &out;
    QTextStream &err;
    // Draw the progress line: not --quiet and stderr is a terminal.
    bool showProgress = false;
    TDm &dm;
    // Columns of the terminal that shows stdout; 0 when stdout is no terminal.
    int outputWidth = 0;
};

int runCategoriesCommand(CliContext &context, CliArgs &args);
// The categories as an aligned table; names are cut to fit width columns (0: no limit).
QString CategoryTable(const QList<CategoryRow> &rows, int width);
// Columns a text takes on a terminal: East Asian wide characters take two.
int DisplayWidth(QStringView text);
// check-pictures --category ID: the items whose pictures the picture store lacks.
int runCheckPicturesCommand(CliContext &context, CliArgs &args);
int runImportCommand(CliContext &context, CliArgs &args);
int runImportDirCommand(CliContext &context, CliArgs &args);
// A file refused by the checks before an import: the message, the path it
// concerns, and for a missing picture folder the way to import without pictures.
int ImportRefused(
    CliContext &context, const QString &command, ImportCheck check, const QString &file, const QString &pictureFolder);

// A path as messages show it: absolute and clean.
QString AbsolutePath(const QString &path);

// The end of a single export by command: the file on stdout and 0, or why
// not on stderr and 1. remedy: the flags that would write over an existing file.
int ReportSingleExport(
    CliContext &context, const QString &command, const SingleExportResult &result, const QString &remedy);
// export OUT and export-dir DIR: the export dialog's two pages.
int runExportCommand(CliContext &context, CliArgs &args);
int runExportDirCommand(CliContext &context, CliArgs &args);
// convert IN OUT: an import into a new category, then its export in another format.
int runConvertCommand(CliContext &context, CliArgs &args);

} // namespace shopcsv
