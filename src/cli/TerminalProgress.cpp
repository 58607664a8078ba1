/*
 * Keeps the state of one progress line and redraws it in place on the stream; finish, also run by
 * the destructor, closes it.
 */
#include "cli/TerminalProgress.h"

#include <QTextStream>

namespace shopcsv {

TerminalProgress::TerminalProgress(QTextStream &stream, bool quiet)
    : m_stream(stream)
    , m_quiet(quiet)
{ }

TerminalProgress::~TerminalProgress()
{
    finish();
}

void TerminalProgress::setMaximum(qint64 maximum)
{
    m_maximum = maximum;
}

void TerminalProgress::setPosition(qint64 position)
{
    m_position = position;
    draw(false);
}

void TerminalProgress::setText(const QString &text)
{
    m_text = text;
    draw(false);
}

void TerminalProgress::setFile(const QString &heading)
{
    m_heading = heading;
    draw(true);
}

void TerminalProgress::draw(bool force)
{
    if (m_quiet)
        return;
    // Redraws within 200 ms are skipped unless forced; setFile forces one so a new heading always
    // shows.
    if (!force && m_sinceDraw.isValid() && m_sinceDraw.elapsed() < 200)
        return;
    m_sinceDraw.start();
    QString line = m_heading.isEmpty() ? m_text : m_heading + QStringLiteral("  ") + m_text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.remove(QLatin1Char('\r'));
    // \r goes back to the line's start and ESC [K clears what a longer earlier line left.
    m_stream << '\r' << line << QStringLiteral("\x1b[K");
    m_stream.flush();
    m_lineOpen = true;
}

void TerminalProgress::finish()
{
    if (m_lineOpen) {
        m_stream << '\n';
        m_stream.flush();
        m_lineOpen = false;
    }
}

} // namespace shopcsv
