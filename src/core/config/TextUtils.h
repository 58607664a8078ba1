#pragma once

#include <QString>
#include <QVariant>

namespace shopcsv {

// Every occurrence of oldText replaced by newText, left to right, never
// overlapping and never rescanning what was put in. Without matchCase the
// letters a-z match A-Z and nothing else is folded; an empty newText always
// compares exactly. oldText must not be empty.
QString ReplaceAll(const QString &text, const QString &oldText, const QString &newText, bool matchCase);

// Every occurrence of oldText replaced by newText, left to right, exact.
QString ReplaceWide(const QString &text, const QString &oldText, const QString &newText);

// 1-based position of the first occurrence of what at or after start (1-based); 0 when none.
qsizetype PosFrom(const QString &what, const QString &text, qsizetype start);

// How many positions what occurs at in text; overlapping occurrences count.
qsizetype CountOccurrences(const QString &what, const QString &text);

// Appends the plain text of a value held as a number (integers as digits,
// decimals without grouping or exponent, a bit as -1/0, as Jet writes it)
// and tells whether it was one; null and text append nothing.
bool AppendNativeNumber(QString &line, const QVariant &value);

} // namespace shopcsv
