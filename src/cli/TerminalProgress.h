#pragma once

#include "core/config/ProgressSink.h"

#include <QElapsedTimer>
#include <QString>

class QTextStream;

namespace shopcsv {

// Draws the progress of long work as one line on a terminal (stderr), redrawn
// in place at most a few times a second. Silent when quiet.
class TerminalProgress final : public ProgressSink
{
public:
    TerminalProgress(QTextStream &stream, bool quiet);
    ~TerminalProgress() override;

    void setMaximum(qint64 maximum) override;
    void setPosition(qint64 position) override;
    void setText(const QString &text) override;

    // A heading for the file in hand (a run over many files).
    void setFile(const QString &heading);
    // Ends the line so later output starts on a fresh one.
    void finish();

private:
    void draw(bool force);

    QTextStream &m_stream;
    bool m_quiet;
    qint64 m_maximum = 0;
    qint64 m_position = 0;
    QString m_text;
    QString m_heading;
    QElapsedTimer m_sinceDraw;
    bool m_lineOpen = false;
};

// The heading of a run over many files, shown before the file's progress:
// the run's label becomes the line's heading.
class TerminalHeading final : public ProgressSink
{
public:
    explicit TerminalHeading(TerminalProgress &line)
        : m_line(line)
    { }
    void setMaximum(qint64) override { }
    void setPosition(qint64) override { }
    void setText(const QString &text) override { m_line.setFile(text); }

private:
    TerminalProgress &m_line;
};

} // namespace shopcsv
