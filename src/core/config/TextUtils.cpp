/*
 * Text helpers for building and searching lines: a case-optional replace-all that scans each text
 * once into one preallocated result, a 1-based search and an overlapping occurrence count built on
 * QString::indexOf, and the plain-text form of numeric values. The helpers share no state and may
 * be called in any order.
 */
#include "core/config/TextUtils.h"

#include <QLocale>

namespace shopcsv {

namespace {

// Only the 26 ASCII capitals are lowered; every other code unit, accented letters included, passes
// through unchanged.
inline char16_t foldAsciiLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

// Equal code units always match; folding is tried only when matchCase is false.
inline bool sameChar(char16_t a, char16_t b, bool matchCase)
{
    return a == b || (!matchCase && foldAsciiLetter(a) == foldAsciiLetter(b));
}

} // namespace

QString ReplaceAll(const QString &text, const QString &oldText, const QString &newText, bool matchCase)
{
    const qsizetype textLength = text.size();
    const qsizetype oldLength = oldText.size();
    const qsizetype newLength = newText.size();
    // An empty oldText, or one longer than the text, leaves the text as it is.
    if (oldLength == 0 || textLength < oldLength)
        return text;
    // This forces an exact match whenever newText is empty.
    if (newLength == 0)
        matchCase = true;

    QString result;
    // One allocation: an upper bound for any number of matches.
    result.reserve(newLength <= oldLength ? textLength : textLength + newLength * (textLength / oldLength) + newLength);

    const char16_t *src = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *old = reinterpret_cast<const char16_t *>(oldText.constData());
    qsizetype copyFrom = 0;
    qsizetype pos = 0;
    // The last index where a whole oldText still fits; for 10 characters and oldText of 3 it is 7.
    const qsizetype lastStart = textLength - oldLength;
    while (pos <= lastStart) {
        bool match = sameChar(src[pos], old[0], matchCase);
        // After the first character, the rest is compared from the end backwards and stops at the
        // first mismatch.
        for (qsizetype k = oldLength - 1; match && k >= 1; --k)
            match = sameChar(src[pos + k], old[k], matchCase);
        // A match copies the gap since the previous match and then newText, and resumes after the
        // match, so matches never overlap. For "aXa", "xa" and "-" without matchCase, the match at
        // 1 gives "a-".
        if (match) {
            result.append(QStringView(text).mid(copyFrom, pos - copyFrom));
            result.append(newText);
            pos += oldLength;
            copyFrom = pos;
        } else {
            ++pos;
        }
    }
    // Whatever follows the last match, possibly nothing, ends the result.
    result.append(QStringView(text).mid(copyFrom));
    return result;
}

QString ReplaceWide(const QString &text, const QString &oldText, const QString &newText)
{
    return ReplaceAll(text, oldText, newText, true);
}

qsizetype PosFrom(const QString &what, const QString &text, qsizetype start)
{
    // A start of 0 or below finds nothing. For "b" in "abcb" from 3, the search begins at index 2,
    // finds index 3 and returns 4.
    if (what.isEmpty() || start < 1)
        return 0;
    const qsizetype found = text.indexOf(what, start - 1);
    return found < 0 ? 0 : found + 1;
}

qsizetype CountOccurrences(const QString &what, const QString &text)
{
    if (what.isEmpty())
        return 0;
    qsizetype count = 0;
    // Each search starts one past the previous hit, so "aa" counts twice in "aaa".
    for (qsizetype at = text.indexOf(what); at >= 0; at = text.indexOf(what, at + 1))
        ++count;
    return count;
}

bool AppendNativeNumber(QString &line, const QVariant &value)
{
    // A null value of any type goes to the default branch, appends nothing and returns false.
    switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        line += QString::number(value.toLongLong());
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        // Fixed notation with the shortest digits that read back exactly, so a value never gets an
        // exponent.
        line += QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
        return true;
    case QMetaType::Bool:
        line += value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
        return true;
    default:
        return false;
    }
}

} // namespace shopcsv
