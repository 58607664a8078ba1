/*
 * Checks and builds the comma-joined decimal id lists that are spliced into statement text, and
 * words the error shown for a refused one.
 */
#include "core/store/IdList.h"

namespace shopcsv {

bool IsIdText(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'-')
        ++i;
    // At most 18 digits after the optional sign, so the value always fits a qint64 (it stays below
    // 10^18); an empty text or a lone "-" fails.
    if (i == text.size() || text.size() - i > 18)
        return false;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    }
    return true;
}

bool IsIdList(QStringView text)
{
    if (text.isEmpty())
        return false;
    qsizetype start = 0;
    // A trailing or doubled comma leaves an empty piece, which IsIdText refuses: in "1,2," the
    // piece from start 4 is empty, so the list fails.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u',', start);
        if (end < 0)
            end = text.size();
        if (!IsIdText(text.mid(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

QString JoinIds(const QList<qint64> &ids)
{
    QString out;
    out.reserve(ids.size() * 8);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        out += QString::number(ids.at(i));
    }
    return out;
}

QString InvalidIdListMessage(QStringView text)
{
    const QString shown = text.size() > 60 ? text.left(60).toString() + QStringLiteral("…") : text.toString();
    return QStringLiteral("编号列表无效：“%1”").arg(shown);
}

} // namespace shopcsv
