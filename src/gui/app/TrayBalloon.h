#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>

#include <functional>

class QSystemTrayIcon;

namespace shopcsv {

// The balloon of the tray icon. An icon that was just switched on has no place
// on the desktop until the notification area has taken it in, and a balloon
// shown before then points at a corner of the screen: the balloon waits for
// the icon's place (a short while at most) and is shown at the icon.
class TrayBalloon final : public QObject
{
    Q_OBJECT
public:
    explicit TrayBalloon(QSystemTrayIcon &icon, QObject *parent = nullptr);

    void show(const QString &title, const QString &text, int msecs);
    // Drops a balloon that still waits for its place.
    void cancel();
    bool isWaiting() const { return m_wait.isActive(); }

    // Where the icon stands on the desktop; empty while it has no place yet.
    std::function<QRect()> IconGeometry;
    // How long the balloon waits for the icon's place before it is shown anyway.
    int MaxWaitMs = 2000;

signals:
    // The balloon was handed to the desktop, pointing at anchor (empty when
    // the icon never got a place).
    void shown(const QRect &anchor);

private:
    void tryShow();

    QSystemTrayIcon &m_icon;
    QTimer m_wait;
    int m_waited = 0;
    QString m_title;
    QString m_text;
    int m_msecs = 0;
};

} // namespace shopcsv
