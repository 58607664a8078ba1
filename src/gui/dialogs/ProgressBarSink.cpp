#include "gui/dialogs/ProgressBarSink.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <limits>

namespace shopcsv {

ProgressBarSink::ProgressBarSink(QProgressBar *bar, QLabel *label)
    : m_bar(bar)
    , m_label(label)
{
    m_trailing.setSingleShot(true);
    m_trailing.setInterval(RepaintInterval);
    QObject::connect(&m_trailing, &QTimer::timeout, &m_trailing, [this] { flush(); });
}

void ProgressBarSink::setMaximum(qint64 maximum)
{
    if (maximum == m_maximum)
        return;
    m_maximum = maximum;
    changed(false);
}

void ProgressBarSink::setPosition(qint64 position)
{
    if (position == m_position)
        return;
    // The last step of a file must be seen even if nothing follows it.
    const bool reached = position >= m_maximum && m_position < m_maximum;
    m_position = position;
    changed(reached);
}

void ProgressBarSink::setText(const QString &text)
{
    m_text = text;
    m_textChanged = true;
    changed(false);
}

void ProgressBarSink::changed(bool urgent)
{
    m_pending = true;
    if (urgent || !m_sinceRepaint.isValid() || m_sinceRepaint.hasExpired(RepaintInterval))
        flush();
    else if (!m_trailing.isActive())
        m_trailing.start();
}

void ProgressBarSink::flush()
{
    m_trailing.stop();
    if (m_pending) {
        m_pending = false;
        apply();
    }
    m_sinceRepaint.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressBarSink::apply()
{
    if (m_bar) {
        // QProgressBar counts in int: larger runs are scaled down so that the
        // bar still shows the right share. An empty run shows an empty bar
        // rather than the busy animation of a 0..0 range.
        constexpr qint64 intMax = std::numeric_limits<int>::max();
        const qint64 maximum = std::max<qint64>(m_maximum, 0);
        const qint64 scale = maximum > intMax ? (maximum - 1) / intMax + 1 : 1;
        const qint64 position = std::clamp<qint64>(m_position, 0, maximum);
        const int barMaximum = maximum > 0 ? int(maximum / scale) : 1;
        m_bar->setRange(0, barMaximum);
        m_bar->setValue(int(position / scale));
    }
    if (m_label && m_textChanged)
        m_label->setText(m_text);
    m_textChanged = false;
}

} // namespace shopcsv
