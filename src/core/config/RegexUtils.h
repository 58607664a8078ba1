#pragma once

#include <QRegularExpression>
#include <QString>

namespace shopcsv {

// A replacement template: $1, $2 ... stand for the groups; a backslash puts the
// next character in literally, so "$1\0$2" is group 1, the character 0, group 2.
class RegexTemplate
{
public:
    explicit RegexTemplate(const QString &text);
    QString expand(const QRegularExpressionMatch &match) const;

private:
    struct Piece
    {
        QString literal;
        int group = -1; // -1: the piece is the literal
    };
    QList<Piece> m_pieces;
};

bool RegexTest(const QString &subject, const QRegularExpression &expression);

// The template filled from every match in turn; with stripLineBreaks each piece
// loses its CR LF and LF, with appendLineBreak each piece is followed by CR LF.
QString RegexCollect(const QString &subject, const QRegularExpression &expression, const QString &templateText,
    bool appendLineBreak, bool stripLineBreaks);

// Every match replaced by the filled template, left to right.
QString RegexReplace(const QString &subject, const QRegularExpression &expression, const QString &templateText);

} // namespace shopcsv
