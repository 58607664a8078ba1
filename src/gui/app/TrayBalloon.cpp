/*
 * Shows a tray balloon only once the icon has a place on the desktop. show() stores the message
 * and tries at once. tryShow() then polls every 50 ms through the timer until the place is known
 * or MaxWaitMs is used up, hands the message to the icon and emits shown.
 */
#include "gui/app/TrayBalloon.h"

#include <QSystemTrayIcon>

namespace shopcsv {

namespace {
constexpr int pollMs = 50;
}

TrayBalloon::TrayBalloon(QSystemTrayIcon &icon, QObject *parent)
    : QObject(parent)
    , IconGeometry([&icon] { return icon.geometry(); })
    , m_icon(icon)
{
    m_wait.setInterval(pollMs);
    connect(&m_wait, &QTimer::timeout, this, &TrayBalloon::tryShow);
}

void TrayBalloon::show(const QString &title, const QString &text, int msecs)
{
    m_title = title;
    m_text = text;
    m_msecs = msecs;
    m_waited = 0;
    m_wait.stop();
    tryShow();
}

void TrayBalloon::cancel()
{
    m_wait.stop();
}

void TrayBalloon::tryShow()
{
    const QRect anchor = IconGeometry ? IconGeometry() : QRect();
    // A place at the desktop's origin is the icon's window before it is docked.
    const bool placed = anchor.isValid() && !anchor.isEmpty() && anchor.topLeft() != QPoint(0, 0);
    // With MaxWaitMs at 2000 and 50 ms polls, m_waited climbs 0, 50, … 2000 over 40 waiting
    // checks, so the 41st call shows the balloon even without a place.
    if (!placed && m_waited < MaxWaitMs) {
        m_waited += pollMs;
        if (!m_wait.isActive())
            m_wait.start();
        return;
    }
    m_wait.stop();
    m_icon.showMessage(m_title, m_text, QSystemTrayIcon::Information, m_msecs);
    emit shown(placed ? anchor : QRect());
}

} // namespace shopcsv
