/*
 * Tests the two progress windows: TProgressFrm, with one bar and label, and TMulProgressFrm, with
 * a bar and label for the run and another for the current file. They check each window's fixed
 * look, that the user cannot close it while the program can, and that values pushed through a
 * ProgressSink reach the bar and label. This covers clamping, the scaling of 64-bit counts into
 * the bar's int range, and throttled updates that still end on the last report. makeWindow lets
 * the tests shared by both kinds build either one behind a QWidget pointer. Labels are compared
 * with QTRY_COMPARE because sink updates may reach the widgets only after later event processing.
 */
#include "gui/dialogs/TMulProgressFrm.h"
#include "gui/dialogs/TProgressFrm.h"
#include "support/WindowSystemClose.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <limits>
#include <memory>

using namespace shopcsv;
using namespace Qt::StringLiterals;

class TestProgressWindows : public QObject
{
    Q_OBJECT
private slots:
    void look_data();
    void look();
    void userCannotClose_data();
    void userCannotClose();
    void sinkDrivesBarAndLabel_data();
    void sinkDrivesBarAndLabel();
    void throttlingKeepsTheLastReport_data();
    void throttlingKeepsTheLastReport();
    void multiWindowKeepsRunAndFileApart();

private:
    // Returns an owning pointer: multi picks the two-bar window, otherwise the single one.
    static std::unique_ptr<QWidget> makeWindow(bool multi)
    {
        if (multi)
            return std::make_unique<TMulProgressFrm>();
        return std::make_unique<TProgressFrm>();
    }
};

void TestProgressWindows::look_data()
{
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("bars");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("barHeight");
    // Sizes and bar heights are exact per kind: 62 pixels for the single bar, 46 for each of the
    // two.
    QTest::newRow("one bar") << false << u"ProgressFrm"_s << QSize(711, 136) << QStringList { u"cxProgressBar"_s }
                             << QStringList { u"LblStat"_s } << 62;
    QTest::newRow("two bars") << true << u"MulProgressFrm"_s << QSize(711, 217)
                              << QStringList { u"cxProgressBar1"_s, u"cxProgressBar2"_s }
                              << QStringList { u"LblStat1"_s, u"LblStat2"_s } << 46;
}

void TestProgressWindows::look()
{
    QFETCH(bool, multi);
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QStringList, bars);
    QFETCH(QStringList, labels);
    QFETCH(int, barHeight);
    std::unique_ptr<QWidget> window = makeWindow(multi);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->objectName(), name);
    QCOMPARE(window->size(), size);
    // The font is set in pixels, 14, not points.
    QCOMPARE(window->font().pixelSize(), 14);
    // The title bar must not offer a close button.
    QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
    for (int i = 0; i < bars.size(); ++i) {
        auto *bar = window->findChild<QProgressBar *>(bars[i]);
        auto *label = window->findChild<QLabel *>(labels[i]);
        QVERIFY2(bar && label, qPrintable(bars[i]));
        QCOMPARE(bar->height(), barHeight);
        QVERIFY(bar->geometry().bottom() < window->height());
        QVERIFY(label->isVisible());
    }
}

void TestProgressWindows::userCannotClose_data()
{
    QTest::addColumn<bool>("multi");
    QTest::newRow("one bar") << false;
    QTest::newRow("two bars") << true;
}

void TestProgressWindows::userCannotClose()
{
    QFETCH(bool, multi);
    std::unique_ptr<QWidget> window = makeWindow(multi);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // The window-system close request must be refused (returns false); Escape is then tried, and
    // events are processed so that any queued close would have run.
    QVERIFY(!test::closeFromWindowSystem(*window));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(window->isVisible());

    // The program ends the run.
    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
}

void TestProgressWindows::sinkDrivesBarAndLabel_data()
{
    // Kept as qint64 so intMax - 1 and the column type need no casts.
    constexpr qint64 intMax = std::numeric_limits<int>::max();
    constexpr qint64 longMax = std::numeric_limits<qint64>::max();
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<int>("barMaximum");
    QTest::addColumn<int>("barValue");
    // Positions are clamped to [0, maximum]: 250 of 200 shows 200, and -5 shows 0.
    QTest::newRow("plain") << qint64(200) << qint64(50) << 200 << 50;
    QTest::newRow("done") << qint64(200) << qint64(200) << 200 << 200;
    QTest::newRow("past the end") << qint64(200) << qint64(250) << 200 << 200;
    QTest::newRow("negative") << qint64(200) << qint64(-5) << 200 << 0;
    QTest::newRow("int maximum") << intMax << intMax - 1 << int(intMax) << int(intMax - 1);
    // Larger counts are scaled, so the bar keeps the share.
    QTest::newRow("above int") << qint64(6'000'000'000) << qint64(3'000'000'000) << 2'000'000'000 << 1'000'000'000;
    // Even the qint64 maximum fits: it maps to 2147483646, and half of it maps to 1073741823.
    QTest::newRow("largest") << longMax << longMax / 2 << 2147483646 << 1073741823;
    // A zero maximum must not give Qt's busy bar, which min == max == 0 would show, so the bar
    // gets maximum 1 and value 0.
    QTest::newRow("empty run is no busy bar") << qint64(0) << qint64(0) << 1 << 0;
}

void TestProgressWindows::sinkDrivesBarAndLabel()
{
    QFETCH(qint64, maximum);
    QFETCH(qint64, position);
    QFETCH(int, barMaximum);
    QFETCH(int, barValue);
    TProgressFrm window;
    window.show();
    auto *bar = window.findChild<QProgressBar *>(u"cxProgressBar"_s);
    auto *label = window.findChild<QLabel *>(u"LblStat"_s);
    QVERIFY(bar && label);

    // The sink belongs to the window and is used through a reference.
    ProgressSink &sink = window.sink();
    sink.setMaximum(maximum);
    sink.setPosition(position);
    sink.setText(u"当前/总数：%1/%2"_s.arg(position).arg(maximum));
    // Waits for the label; the bar is then read without waiting, so it must be current by the time
    // the label is.
    QTRY_COMPARE(label->text(), u"当前/总数：%1/%2"_s.arg(position).arg(maximum));
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), barMaximum);
    QCOMPARE(bar->value(), barValue);
}

void TestProgressWindows::throttlingKeepsTheLastReport_data()
{
    QTest::addColumn<int>("last");
    QTest::newRow("run to the end") << 100'000;
    QTest::newRow("stops short") << 77'777;
}

void TestProgressWindows::throttlingKeepsTheLastReport()
{
    QFETCH(int, last);
    TProgressFrm window;
    window.show();
    auto *bar = window.findChild<QProgressBar *>(u"cxProgressBar"_s);
    auto *label = window.findChild<QLabel *>(u"LblStat"_s);

    ProgressSink &sink = window.sink();
    // A run of 100,000 rows, each setting text and then position, as a long import would report
    // them.
    sink.setMaximum(100'000);
    for (int row = 1; row <= last; ++row) {
        sink.setText(QString::number(row));
        sink.setPosition(row);
    }
    // A run that stops short, at 77,777, only has to show its last report eventually; one that
    // reaches its maximum must show it at once.
    if (last == 100'000)
        QCOMPARE(bar->value(), 100'000); // the last step shows at once
    // Whatever the throttling dropped, the last position and text must be on screen in the end.
    QTRY_COMPARE(bar->value(), last);
    QTRY_COMPARE(label->text(), QString::number(last));
}

void TestProgressWindows::multiWindowKeepsRunAndFileApart()
{
    TMulProgressFrm window;
    window.show();
    auto *runBar = window.findChild<QProgressBar *>(u"cxProgressBar1"_s);
    auto *runLabel = window.findChild<QLabel *>(u"LblStat1"_s);
    auto *fileBar = window.findChild<QProgressBar *>(u"cxProgressBar2"_s);
    auto *fileLabel = window.findChild<QLabel *>(u"LblStat2"_s);
    QVERIFY(runBar && runLabel && fileBar && fileLabel);

    // The run sink and the file sink are separate: 40 file steps must leave the run bar at 1 of 3.
    window.runSink().setMaximum(3);
    window.runSink().setPosition(0);
    window.fileSink().setMaximum(40);
    for (int row = 1; row <= 40; ++row)
        window.fileSink().setPosition(row);
    window.fileSink().setText(u"当前/总数：40/40"_s);
    window.runSink().setPosition(1);
    window.runSink().setText(u"正在导出文件(当前/总数：1/3):\n/tmp/a.csv"_s);

    QTRY_COMPARE(runLabel->text(), u"正在导出文件(当前/总数：1/3):\n/tmp/a.csv"_s);
    QTRY_COMPARE(fileLabel->text(), u"当前/总数：40/40"_s);
    // Bars are read directly once both labels have caught up.
    QCOMPARE(runBar->maximum(), 3);
    QCOMPARE(runBar->value(), 1);
    QCOMPARE(fileBar->maximum(), 40);
    QCOMPARE(fileBar->value(), 40);
}

QTEST_MAIN(TestProgressWindows)
#include "tst_progresswindows.moc"
