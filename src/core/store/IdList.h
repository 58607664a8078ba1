#pragma once

#include <QList>
#include <QString>

namespace shopcsv {

// Id lists travel as decimal numbers joined by "," without blanks. Only such
// text is ever written into a statement: anything else is refused before it runs.
bool IsIdList(QStringView text);
bool IsIdText(QStringView text);

// The ids joined as an id list.
QString JoinIds(const QList<qint64> &ids);

// Text as a bound value: an empty text is stored as empty, never as NULL.
inline QString BoundText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// The message of a refused id list.
QString InvalidIdListMessage(QStringView text);

} // namespace shopcsv
