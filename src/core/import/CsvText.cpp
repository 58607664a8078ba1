/*
 * Text helpers for reading shop CSV files: finding a separator outside quoted text, stripping a
 * value's outer quotes and picking the file's line break.
 */
#include "core/import/CsvText.h"

namespace shopcsv {

qsizetype FindUnquoted(QStringView text, QStringView separator)
{
    const qsizetype sepLength = separator.size();
    // An empty separator counts as not found.
    if (sepLength == 0)
        return 0;
    const qsizetype lastStart = text.size() - sepLength;
    bool oddQuotes = false;
    for (qsizetype i = 0; i <= lastStart; ++i) {
        if (!oddQuotes && text[i] == separator[0] && text.mid(i, sepLength) == separator)
            return i + 1;
        // The quote is counted only after the separator test, so a separator starting at a quote
        // is still found.
        if (text[i] == u'"')
            oddQuotes = !oddQuotes;
    }
    return 0;
}

QStringView StripOuterQuotes(QStringView value)
{
    if (value.startsWith(u'"'))
        value = value.mid(1);
    if (value.endsWith(u'"'))
        value.chop(1);
    return value;
}

QString ChooseLineBreak(QStringView firstChunk)
{
    const QString crLf = QStringLiteral("\r\n");
    const QString cr = QStringLiteral("\r");
    const QString lf = QStringLiteral("\n");
    // 1-based positions of the first CR LF, CR and LF; 0 when absent.
    const qsizetype a = firstChunk.indexOf(crLf) + 1;
    const qsizetype b = firstChunk.indexOf(u'\r') + 1;
    const qsizetype c = firstChunk.indexOf(u'\n') + 1;
    if (a > 0)
        return b < a ? (c > b ? cr : lf) : (c < a ? lf : crLf);
    if (b == 0)
        return c > 0 ? lf : QString();
    if (c == 0)
        return cr;
    return c < b ? lf : cr;
}

} // namespace shopcsv
