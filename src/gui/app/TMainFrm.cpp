#include "app/TMainFrm.h"

#include "config/AppHome.h"
#include "config/Messages.h"
#include "config/Settings.h"
#include "dialogs/UserPrompts.h"
#include "store/DatabaseBootstrap.h"
#include "store/TDm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>

namespace shopcsv {

TMainFrm::TMainFrm(TDm &dm, Settings &settings, UserPrompts &prompts, QWidget *parent)
    : QMainWindow(parent)
    , m_dm(dm)
    , m_settings(settings)
    , m_prompts(prompts)
{
    setObjectName(QStringLiteral("MainFrm"));
    resize(1000, 700);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    buildStatusBar();
}

TMainFrm::~TMainFrm() = default;

void TMainFrm::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setFixedHeight(27);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(12);
    bar->setFont(font);

    m_statusLeft = new QLabel(bar);
    m_statusLeft->setObjectName(QStringLiteral("StatusPanel0"));
    m_statusLeft->setFixedWidth(400);
    m_statusStart = new QLabel(bar);
    m_statusStart->setObjectName(QStringLiteral("StatusPanel1"));
    m_statusStart->setFixedWidth(195);
    m_statusRight = new QLabel(bar);
    m_statusRight->setObjectName(QStringLiteral("StatusPanel2"));
    bar->addWidget(m_statusLeft);
    bar->addWidget(m_statusStart);
    bar->addWidget(m_statusRight, 1);
}

void TMainFrm::buildTrayIcon()
{
    m_tray = new QSystemTrayIcon(windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : windowIcon(),
                                 this);
    m_tray->setObjectName(QStringLiteral("TrayIcon"));
    m_tray->setToolTip(windowTitle());
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("pmTray"));
    QAction *restore = m_trayMenu->addAction(QStringLiteral("显示主界面"));
    restore->setObjectName(QStringLiteral("actTrayRestore"));
    connect(restore, &QAction::triggered, this, &TMainFrm::RestoreFromTray);
    QAction *quit = m_trayMenu->addAction(QStringLiteral("退出(&X)"));
    quit->setObjectName(QStringLiteral("actTrayExit"));
    // Ends the program at once; the close handler does not run.
    connect(quit, &QAction::triggered, this, [this] {
        emit terminateRequested();
        QCoreApplication::quit();
    });
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            RestoreFromTray();
    });
}

bool TMainFrm::FormCreate()
{
    setWindowTitle(ComposeTitle());
    buildTrayIcon();

    const QString fileName = AppHome::databaseFile();
    bool ok = true;
    if (!QFileInfo::exists(fileName))
        ok = CreateDatabase(fileName, &LastStoreError);
    if (StopOnStoreError(ok))
        return false;
    if (ok) {
        ok = OpenDatabase(m_dm, fileName, &LastStoreError);
        if (StopOnStoreError(ok))
            return false;
    }
    if (ok) {
        QStringList names;
        ok = GetTableList(&names, &LastStoreError) && CreateMissingTables(m_dm, names, &LastStoreError);
        if (StopOnStoreError(ok))
            return false;
    }

    if (StopOnSettingsError(m_settings.LoadSettings(AllGroups)))
        return false;

    LoadCategoryView();
    return true;
}

bool TMainFrm::StopOnStoreError(bool ok)
{
    if (ok || LastStoreError.isEmpty())
        return false;
    if (m_prompts.askYesNo(this, windowTitle(), LastStoreError))
        openSitePage(QStringLiteral("Grabwick/help/UnRegisterOLEDB.asp"));
    emit terminateRequested();
    return true;
}

bool TMainFrm::StopOnSettingsError(bool ok)
{
    if (ok)
        return false;
    m_prompts.error(this, windowTitle(),
                    QStringLiteral("初始化参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！")
                        + QStringLiteral("\r\n\r\n") + SupportFooter());
    emit terminateRequested();
    return true;
}

void TMainFrm::LoadCategoryView()
{
}

void TMainFrm::openSitePage(const QString &relativePath)
{
    m_prompts.openUrl(QUrl(SiteBase() + relativePath));
}

void TMainFrm::MinimizeToTray()
{
    m_tray->show();
    hide();
    m_tray->showMessage(QStringLiteral("提示！已经最小化到这里。"),
                        windowTitle() + QStringLiteral(" - ") + QStringLiteral(" 澄岚软件出品"),
                        QSystemTrayIcon::Information, 10000);
}

void TMainFrm::RestoreFromTray()
{
    showNormal();
    raise();
    activateWindow();
}

void TMainFrm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_startShown)
        return;
    m_startShown = true;
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    m_statusStart->setText(QStringLiteral("启动时间：") + locale.toString(now.date(), QLocale::ShortFormat)
                           + QLatin1Char(' ') + locale.toString(now.time(), QLocale::LongFormat));
}

void TMainFrm::closeEvent(QCloseEvent *event)
{
    m_dm.Adc().close();
    QMainWindow::closeEvent(event);
}

void TMainFrm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Once the tray icon is on, minimising by any means hides to the tray.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_tray && m_tray->isVisible())
        QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
}

} // namespace shopcsv
