#pragma once

#include <QString>

namespace shopcsv {

// Where long work reports how far it is: a bar's maximum and position and a
// label's text. The window adapts it to its progress bars and repaints; the
// CLI draws a line on the terminal; a null sink is allowed wherever one is taken.
class ProgressSink
{
public:
    virtual ~ProgressSink() = default;
    virtual void setMaximum(qint64 maximum) = 0;
    virtual void setPosition(qint64 position) = 0;
    virtual void setText(const QString &text) = 0;
};

} // namespace shopcsv
