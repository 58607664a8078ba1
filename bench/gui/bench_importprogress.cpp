// Imports one shop file as the window does (ImportFile on the window's
// thread, its progress on a bar and a label) and reports how often the window
// got to run its event loop meanwhile, as a 10 ms timer sees it: the number of
// passes, the longest gap between two of them while the rows were read and
// stored, and the gap of the final steps. Runs offscreen unless a platform is
// given.
//   bench_importprogress FILE.csv PICTURE_FOLDER HOME
#include "core/config/AppHome.h"
#include "core/import/ImportRun.h"
#include "core/store/DatabaseBootstrap.h"
#include "core/store/TDm.h"
#include "gui/dialogs/ProgressBarSink.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

using namespace shopcsv;

namespace {

// The sink the window uses, noting when the position last moved.
class NotedSink final : public ProgressSink
{
public:
    NotedSink(QProgressBar *bar, QLabel *label, QElapsedTimer &clock)
        : m_sink(bar, label)
        , m_clock(clock)
    { }
    void setMaximum(qint64 maximum) override { m_sink.setMaximum(maximum); }
    void setPosition(qint64 position) override
    {
        m_lastMove = m_clock.nsecsElapsed();
        m_sink.setPosition(position);
    }
    void setText(const QString &text) override { m_sink.setText(text); }
    qint64 lastMove() const { return m_lastMove; }

private:
    ProgressBarSink m_sink;
    QElapsedTimer &m_clock;
    qint64 m_lastMove = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        err << "usage: bench_importprogress FILE.csv PICTURE_FOLDER HOME\n";
        return 2;
    }
    QDir().mkpath(args.at(3));
    AppHome::setDir(QDir(args.at(3)).absolutePath());
    TDm dm;
    if (const StoreSetup setup = BootstrapStore(dm, AppHome::databaseFile()); !setup.ok) {
        err << setup.message << "\n";
        return 1;
    }

    QWidget window;
    auto *bar = new QProgressBar(&window);
    auto *label = new QLabel(&window);
    label->move(0, 40);
    window.show();

    QElapsedTimer clock;
    clock.start();
    NotedSink sink(bar, label, clock);
    QList<qint64> passes;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] { passes.append(clock.nsecsElapsed()); });
    tick.start();
    passes.append(clock.nsecsElapsed());
    const ImportOutcome outcome = ImportFile(dm, { args.at(1), ShopFormat::Taobao4, {}, true, args.at(2) }, &sink);
    const qint64 end = clock.nsecsElapsed();
    if (!outcome.imported()) {
        err << outcome.message << "\n";
        return 1;
    }
    // Gaps while the rows came (to the last move of the bar), and from then to the end.
    qint64 longest = 0;
    qint64 lastPass = 0;
    for (qsizetype i = 1; i < passes.size() && passes.at(i) <= sink.lastMove(); ++i) {
        longest = std::max(longest, passes.at(i) - passes.at(i - 1));
        lastPass = passes.at(i);
    }
    out << "seconds=" << end / 1e9 << " passes=" << passes.size() << " longest_gap_ms=" << longest / 1e6
        << " final_steps_gap_ms=" << (end - std::max(lastPass, sink.lastMove())) / 1e6 << "\n";
    return 0;
}
