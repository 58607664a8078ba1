#include "core/config/RegexUtils.h"

namespace shopcsv {

RegexTemplate::RegexTemplate(const QString &text)
{
    QString literal;
    auto flushLiteral = [&] {
        if (!literal.isEmpty()) {
            m_pieces.append({ literal, -1 });
            literal.clear();
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            literal.append(text.at(++i));
        } else if (c == QLatin1Char('$') && i + 1 < text.size() && text.at(i + 1).isDigit()) {
            flushLiteral();
            int group = text.at(++i).digitValue();
            if (i + 1 < text.size() && text.at(i + 1).isDigit()) {
                // "$12" is group 12; "$1" followed by a plain digit needs "\".
                group = group * 10 + text.at(++i).digitValue();
            }
            m_pieces.append({ QString(), group });
        } else {
            literal.append(c);
        }
    }
    flushLiteral();
}

QString RegexTemplate::expand(const QRegularExpressionMatch &match) const
{
    QString out;
    for (const Piece &piece : m_pieces) {
        if (piece.group < 0)
            out += piece.literal;
        else if (piece.group <= match.lastCapturedIndex())
            out += match.capturedView(piece.group);
    }
    return out;
}

bool RegexTest(const QString &subject, const QRegularExpression &expression)
{
    return expression.match(subject).hasMatch();
}

QString RegexCollect(const QString &subject, const QRegularExpression &expression, const QString &templateText,
    bool appendLineBreak, bool stripLineBreaks)
{
    QString result;
    const RegexTemplate filler(templateText);
    QRegularExpressionMatchIterator it = expression.globalMatch(subject);
    while (it.hasNext()) {
        QString piece = filler.expand(it.next());
        if (stripLineBreaks) {
            piece.remove(QStringLiteral("\r\n"));
            piece.remove(QLatin1Char('\n'));
        }
        result += piece;
        if (appendLineBreak)
            result += QStringLiteral("\r\n");
    }
    return result;
}

QString RegexReplace(const QString &subject, const QRegularExpression &expression, const QString &templateText)
{
    QRegularExpressionMatchIterator it = expression.globalMatch(subject);
    if (!it.hasNext())
        return subject;
    const RegexTemplate filler(templateText);
    QString result;
    result.reserve(subject.size());
    qsizetype copyFrom = 0;
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(subject).mid(copyFrom, match.capturedStart() - copyFrom);
        result += filler.expand(match);
        copyFrom = match.capturedEnd();
    }
    result += QStringView(subject).mid(copyFrom);
    return result;
}

} // namespace shopcsv
