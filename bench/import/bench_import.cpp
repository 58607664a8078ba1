// Times the two halves of an import of one shop file into a fresh home:
// reading and storing the file with its descriptions and pictures, then the
// final steps (the categories shown, the common rows made). Prints key=value
// pairs on one line for bench/import/run.py:
//   bench_import FILE.csv PICTURE_FOLDER HOME [taobao|paipai]
#include "core/config/AppHome.h"
#include "core/import/ImportRun.h"
#include "core/store/DatabaseBootstrap.h"
#include "core/store/TDm.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextStream>

#include <sys/resource.h>

using namespace shopcsv;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        err << "usage: bench_import FILE.csv PICTURE_FOLDER HOME [taobao|paipai]\n";
        return 2;
    }
    QDir().mkpath(args.at(3));
    AppHome::setDir(QDir(args.at(3)).absolutePath());
    const ShopFormat format = args.size() > 4 && args.at(4) == u"paipai" ? ShopFormat::Paipai : ShopFormat::Taobao4;

    TDm dm;
    if (const StoreSetup setup = BootstrapStore(dm, AppHome::databaseFile()); !setup.ok) {
        err << setup.message << "\n";
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    const ImportOutcome imported = ImportSingleFile(dm, { args.at(1), format, {}, true, args.at(2) }, nullptr);
    if (!imported.imported()) {
        err << imported.message << "\n";
        return 1;
    }
    const double readStore = timer.nsecsElapsed() / 1e9;
    timer.restart();
    const ImportOutcome finished = FinishImport(dm, imported.categories.value(0), imported.format);
    if (!finished.imported()) {
        err << finished.message << "\n";
        return 1;
    }
    const double finish = timer.nsecsElapsed() / 1e9;
    QSqlQuery count(dm.Adc());
    count.exec(QStringLiteral("select count(*) from BaseData"));
    const qint64 rows = count.next() ? count.value(0).toLongLong() : 0;

    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    out << "read_store_seconds=" << readStore << " finish_seconds=" << finish << " rows=" << rows
        << " peak_kb=" << usage.ru_maxrss << "\n";
    return 0;
}
