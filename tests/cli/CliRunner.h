#pragma once

#include "cli/Cli.h"
#include "support/TestHome.h"

#include <QStringList>
#include <QTextStream>

namespace shopcsv::test {

// What one command line gave back: its exit status and what it wrote.
struct CliRun
{
    int status = -1;
    QString out;
    QString err;
};

// Runs a command line in this process and catches its output.
inline CliRun runCommandLine(const QStringList &args)
{
    CliRun result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.status = runCli(args, out, err);
    out.flush();
    err.flush();
    return result;
}

// The same on the home folder and its store (--home, and --db on a server, first).
inline CliRun runCommandLine(const TestHome &home, const QStringList &args)
{
    return runCommandLine(home.storeOptions() + args);
}

} // namespace shopcsv::test
