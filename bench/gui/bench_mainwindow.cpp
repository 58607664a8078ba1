// Times the main window on one large category: opening it in the grid,
// scrolling through it, filtering it by name key by key, selecting every row
// and ticking, unticking and refreshing them. Every item names two pictures,
// one of them in the picture store. Runs offscreen unless a platform is given.
// Uses only what any build of the window has (the filter is found by name), so
// that the same bench times an older build beside a newer one.
#include "core/config/AppHome.h"
#include "core/store/DatabaseBootstrap.h"
#include "core/store/TDm.h"
#include "gui/app/ApplicationEntry.h"
#include "gui/app/ItemCommands.h"
#include "gui/app/ItemGrid.h"
#include "gui/app/ItemTableView.h"
#include "gui/app/TMainFrm.h"
#include "gui/dialogs/UserPrompts.h"
#include "gui/widgets/CategoryTreeWidget.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

using namespace shopcsv;

namespace {

// Answers every question with Yes and prints every message.
class BenchPrompts final : public UserPrompts
{
public:
    // Messages go to standard error, so a run shows what the window reported without stopping on a
    // dialog.
    void message(QWidget *, const QString &, const QString &text, Icon) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    QMessageBox::StandardButton ask(
        QWidget *, const QString &, const QString &, QMessageBox::StandardButtons, Icon) override
    {
        // Every question is answered Yes, so commands that confirm first run through unattended.
        return QMessageBox::Yes;
    }
    // Choices with no bench answer are declined: Cancel, empty file and folder names, no password,
    // and links are not opened.
    ExistingFileChoice existingFileChoice(QWidget *, const QString &) override { return ExistingFileChoice::Cancel; }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString existingDirectory(QWidget *, const QString &, const QString &) override { return {}; }
    std::optional<QString> password(QWidget *, const QString &, const QString &) override { return std::nullopt; }
    void openUrl(const QUrl &) override { }
};

// The first picture of every item is in the store (an empty file: only its
// being there counts), the second is not.
bool fillPictureStore(int rows, QString *err)
{
    // Files p1 to pN match the 图片1 values 'p' || i that fill writes; the q names in 图片2 get no
    // file.
    const QString folder = AppHome::file(QStringLiteral("images"));
    QDir().mkpath(folder);
    for (int i = 1; i <= rows; ++i) {
        // Opening for writing creates the empty file; nothing is written into it.
        QFile file(folder + QStringLiteral("/p%1.jpg").arg(i));
        if (!file.open(QIODevice::WriteOnly)) {
            *err = file.errorString();
            return false;
        }
    }
    return true;
}

// Builds the data in the fresh store: two categories, one item in the first, rows items in the
// second, the picture files, then Taobao rows copied from the second category's base rows; the &&
// chain stops at the first failing step with err set.
bool fill(int rows, QString *err)
{
    TDm dm;
    if (const StoreSetup setup = BootstrapStore(dm, AppHome::databaseFile()); !setup.ok) {
        *err = setup.message;
        return false;
    }
    // The bench's own statements, on the connection.
    const auto exec = [&dm](const QString &statement, QString *error) {
        QSqlQuery query(dm.Adc());
        if (query.exec(statement))
            return true;
        *error = TDm::errorText(query.lastError());
        return false;
    };
    // A recursive common table expression yields 1 to rows, so one statement makes every row
    // inside SQLite; rows 3 gives 1, 2, 3.
    const QString series
        = QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ").arg(rows);
    // The base rows below use cID 1 and 2, which takes these two categories to get those ids in
    // the fresh store.
    return exec(QStringLiteral("insert into Category(cName, cImPath, pID, tID, isVisible) "
                               "values('小', '', 0, 1, -1), ('大', '/shop/大', 0, 1, -1)"),
               err)
        && exec(QStringLiteral("insert into BaseData(bID, 商品名称, 商品数量, 商品价格, 商品描述, 省, 市, cID, 选择) "
                               "values(1000000, 'small', 1, 1, '', '', '', 1, 0)"),
            err)
        && exec(series
                + QStringLiteral("insert into BaseData(bID, 商品名称, 商品数量, 商品价格, 商品描述, 省, 市, cID, "
                                 "选择, 图片1, 图片2) select i, '2012新款韩版女装修身连衣裙 第' || i || '号', i % 50, "
                                 "99.5, '/home/shop/desc/' || i || '.htm', '浙江', '杭州', 2, 0, "
                                 "'p' || i, 'q' || i from n"),
            err)
        && fillPictureStore(rows, err)
        && exec(QStringLiteral("insert into BabyData(宝贝名称, 宝贝价格, 宝贝描述, bID, cID, 选择) "
                               "select 商品名称, 商品价格, 商品描述, bID, cID, 0 from BaseData where cID = 2"),
            err);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Defaults to 100000 rows; a word that is no number gives 0.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    // The temporary home is removed when main returns, so every run starts from an empty store.
    QTemporaryDir home;
    AppHome::setDir(home.path());
    QString err;
    if (!fill(rows, &err)) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return 1;
    }

    QTextStream out(stdout);
    QElapsedTimer timer;
    // Prints the step padded to 44 columns with the milliseconds since the last restart, then
    // restarts, so each line times only its own step.
    const auto report = [&](const char *what) {
        out << QStringLiteral("%1 %2 ms\n").arg(QString::fromLatin1(what).leftJustified(44)).arg(timer.elapsed());
        out.flush();
        timer.restart();
    };

    BenchPrompts prompts;
    RunningApplication running = StartApplication(prompts);
    if (!running.window)
        return 1;
    TMainFrm &w = *running.window;
    w.show();
    QCoreApplication::processEvents();
    ItemTableView *view = w.cxGrid()->view(GridLevel::Base);
    // The viewport is repainted at once and pending events are then handled, so queued work falls
    // inside the step being timed.
    const auto paint = [&] {
        view->viewport()->repaint();
        QCoreApplication::processEvents();
    };
    // Actions are looked up by object name, as the filter is, so no header of the window beyond
    // these is needed.
    const auto command = [&](const char *name) { w.findChild<QAction *>(QString::fromLatin1(name))->trigger(); };

    out << "items in the category: " << rows << "\n";
    timer.start();
    // Top-level item 1 is the second category, the large one.
    w.tvwCat()->setCurrentItem(w.tvwCat()->topLevelItem(1));
    paint();
    report("open the category and paint the first screen");

    QScrollBar *bar = view->verticalScrollBar();
    const int steps = 300;
    for (int i = 0; i < steps; ++i) {
        // Each step moves one page down; once at the maximum the scroll bar clamps further steps.
        bar->setValue(bar->value() + bar->pageStep());
        paint();
    }
    report("300 pages down, each painted");
    for (int i = 0; i < steps; ++i) {
        // Integer division spreads the 300 jumps from 0 to just below the maximum; a maximum of
        // 29700 gives steps of 99.
        bar->setValue(bar->maximum() / steps * i);
        paint();
    }
    report("300 jumps across the whole list, each painted");

    command("actSelectAll");
    paint();
    report("select all rows");
    // The ids come as one comma-separated string; the count printed later is the commas plus one,
    // or 0 when empty.
    const QString ids = w.itemCommands().SelectedItemIds();
    report("collect the ids of all selected rows");
    command("actCheck");
    paint();
    report("tick all selected rows (all tables) and refresh");
    command("actSelectAll");
    command("actRevCheck");
    paint();
    report("select all again and reverse the ticks");
    command("actCanAllCheck");
    paint();
    report("untick the whole category and refresh");
    command("actBrowseTB");
    paint();
    report("browse as Taobao (rows exist)");
    command("actRefreshData");
    paint();
    report("refresh keeping the focused row");
    out << "ids collected: " << (ids.isEmpty() ? 0 : ids.count(QLatin1Char(',')) + 1) << "\n";

    // The filter, one key at a time as a user types; each key's rows painted.
    auto *filter = w.findChild<QLineEdit *>(QStringLiteral("edtFilter"));
    // A build without the filter ends here, after the command timings and before the footer count.
    if (!filter) {
        out << "filter: none in this build\n";
        return 0;
    }
    command("actBrowseBase");
    paint();
    // Restarting here keeps the switch to the base view out of the first key's time.
    timer.restart();
    qint64 slowest = 0;
    qint64 all = 0;
    int keys = 0;
    // Each character is inserted on its own and timed from the insert through the paint, then the
    // row count left in the view is printed.
    const auto type = [&](const QString &text) {
        for (const QChar c : text) {
            QElapsedTimer key;
            key.start();
            filter->insert(QString(c));
            paint();
            const qint64 took = key.elapsed();
            slowest = std::max(slowest, took);
            all += took;
            ++keys;
            out << QStringLiteral("  key %1 → %2 rows: %3 ms\n")
                       .arg(filter->text().leftJustified(8))
                       .arg(view->model()->rowCount(), 6)
                       .arg(took);
        }
    };
    type(QStringLiteral("连衣裙 第9"));
    type(QStringLiteral("999"));
    filter->clear();
    paint();
    // After clearing, x, % and _ are typed, characters that no item name here contains.
    type(QStringLiteral("x%_"));
    filter->clear();
    paint();
    // keys guards the average against division by zero.
    out << QStringLiteral("%1 %2 ms (slowest key %3 ms)\n")
               .arg(QStringLiteral("filter: average key, painted").leftJustified(44))
               .arg(keys ? all / keys : 0)
               .arg(slowest);

    // The footer's count of the items that lack a picture, made on a worker.
    command("actRefreshData");
    // Waits for the footer label to get text, handling events up to 50 ms at a time, for at most
    // 60 s; without the footer or label the loop is skipped and "?" is printed.
    timer.restart();
    auto *footer = w.findChild<QWidget *>(QStringLiteral("cxgrdbtblvw_Base_Footer"));
    auto *missing = footer ? footer->findChild<QLabel *>(QStringLiteral("lblFooterMissing")) : nullptr;
    while (missing && missing->text().isEmpty() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    report("count the items lacking a picture (worker)");
    out << "footer: " << (missing ? missing->text() : QStringLiteral("?")) << "\n";
    return 0;
}
