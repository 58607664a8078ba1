#pragma once

#include "core/config/ProgressSink.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

class QLabel;
class QProgressBar;

namespace shopcsv {

// Shows the core's progress on a bar and a label and lets the window repaint.
// Reports arrive once per row, so the widgets are brought up to date at most
// every RepaintInterval (and when the position reaches the maximum); what is
// left pending is shown as soon as the event loop runs again.
class ProgressBarSink final : public ProgressSink
{
public:
    static constexpr int RepaintInterval = 50; // milliseconds

    ProgressBarSink(QProgressBar *bar, QLabel *label);

    void setMaximum(qint64 maximum) override;
    void setPosition(qint64 position) override;
    void setText(const QString &text) override;

    // Brings the widgets up to date at once and runs pending window messages.
    void flush();

    qint64 maximum() const { return m_maximum; }
    qint64 position() const { return m_position; }

private:
    void changed(bool urgent);
    void apply();

    QPointer<QProgressBar> m_bar;
    QPointer<QLabel> m_label;
    qint64 m_maximum = 0;
    qint64 m_position = 0;
    QString m_text;
    bool m_textChanged = false;
    bool m_pending = false;
    QElapsedTimer m_sinceRepaint;
    QTimer m_trailing;
};

} // namespace shopcsv
