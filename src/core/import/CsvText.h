#pragma once

#include <QString>
#include <QStringView>

namespace shopcsv {

// 1-based position of the first occurrence of separator in text that has an even
// number of double quotes before it in text; 0 when there is none. For a separator
// of two characters the position is that of its first character.
qsizetype FindUnquoted(QStringView text, QStringView separator);

// The value without a leading double quote and then without a trailing one; each
// removal on its own, inner doubled quotes stay doubled. The result is a view into value.
QStringView StripOuterQuotes(QStringView value);

// The line break of a shop CSV file, chosen from its first chunk: whichever of CR LF,
// a lone CR and a lone LF occurs first. Empty when the text holds none.
QString ChooseLineBreak(QStringView firstChunk);

} // namespace shopcsv
