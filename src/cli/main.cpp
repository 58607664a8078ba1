#include "cli/Cli.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The same per-user data folder as the window's.
    QCoreApplication::setApplicationName(QStringLiteral("ShopCsv"));
    QCoreApplication::setOrganizationName(QStringLiteral("ShopCsv"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const int status = shopcsv::runCli(args, out, err);
    out.flush();
    err.flush();
    return status;
}
