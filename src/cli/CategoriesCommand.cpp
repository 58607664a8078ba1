/*
 * Lists every category for the command line, either as a compact JSON array with one object per
 * category and its item counts per layout, or as a text table fitted to the terminal. Widths are
 * counted in terminal columns, not characters: marks, format and control characters take 0, East
 * Asian wide characters 2 and all others 1. DisplayWidth, elided and padded share that count, so
 * Chinese names line up with the number columns.
 */
#include "cli/CliCommands.h"
#include "core/store/CategoryRows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace shopcsv {

namespace {

QJsonObject toJson(const CategoryRow &row)
{
    return QJsonObject {
        { QStringLiteral("id"), row.id },
        { QStringLiteral("parent"), row.parent },
        { QStringLiteral("name"), row.name },
        { QStringLiteral("path"), row.path },
        { QStringLiteral("type"), row.type },
        { QStringLiteral("visible"), row.visible },
        { QStringLiteral("items"),
            QJsonObject { { QStringLiteral("common"), row.commonItems }, { QStringLiteral("taobao"), row.taobaoItems },
                { QStringLiteral("paipai"), row.paipaiItems } } },
    };
}

// Hangul Jamo, CJK symbols, kana, CJK ideographs and their extensions, Yi, Hangul syllables,
// compatibility and fullwidth forms, two emoji blocks and planes 2 and 3 take two columns.
bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF)
        || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
        || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
        || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F)
        || (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

int charWidth(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Other_Control:
        return 0;
    default:
        return isWide(c) ? 2 : 1;
    }
}

// The text cut at the end, with "…", to take at most width columns.
QString elided(const QString &text, int width)
{
    // Text that fits is returned whole; otherwise characters are kept while the running width
    // stays within width - 1, leaving a column for "…", so "连衣裙" into 4 keeps 连 (2), stops at 衣 (4
    // > 3) and gives "连…" of width 3.
    if (DisplayWidth(text) <= width)
        return text;
    QString cut;
    int used = 0;
    for (const char32_t c : text.toUcs4()) {
        used += charWidth(c);
        if (used > width - 1)
            break;
        cut += QString::fromUcs4(&c, 1);
    }
    return cut + QStringLiteral("…");
}

QString padded(const QString &text, int width, bool right)
{
    // The fill is never negative, so text already wider than width comes back unpadded; right puts
    // the spaces first for numbers.
    const QString fill(std::max(0, width - DisplayWidth(text)), QLatin1Char(' '));
    return right ? fill + text : text + fill;
}

} // namespace

int DisplayWidth(QStringView text)
{
    int width = 0;
    for (const char32_t c : text.toUcs4())
        width += charWidth(c);
    return width;
}

QString CategoryTable(const QList<CategoryRow> &rows, int width)
{
    // No rows gives an empty string, without even the headings.
    if (rows.isEmpty())
        return QString();
    const QStringList headings = { QStringLiteral("ID"), QStringLiteral("PARENT"), QStringLiteral("NAME"),
        QStringLiteral("COMMON"), QStringLiteral("TAOBAO"), QStringLiteral("PAIPAI") };
    constexpr int NameColumn = 2;
    QList<QStringList> cells = { headings };
    for (const CategoryRow &row : rows) {
        // Hidden categories carry "(hidden) " before the name, and it counts in the name's width.
        cells.append({ QString::number(row.id), QString::number(row.parent),
            (row.visible ? QString() : QStringLiteral("(hidden) ")) + row.name, QString::number(row.commonItems),
            QString::number(row.taobaoItems), QString::number(row.paipaiItems) });
    }
    QList<int> widths(headings.size(), 0);
    for (const QStringList &line : cells) {
        for (qsizetype k = 0; k < line.size(); ++k)
            widths[k] = std::max(widths.at(k), DisplayWidth(line.at(k)));
    }
    // A width of 0 or less, as when the output is no terminal, leaves the name its full width.
    if (width > 0) {
        // The name gives way; the numbers always show whole.
        int others = 2 * int(headings.size() - 1);
        for (qsizetype k = 0; k < widths.size(); ++k)
            others += k == NameColumn ? 0 : widths.at(k);
        widths[NameColumn]
            = std::min(widths.at(NameColumn), std::max(int(headings.at(NameColumn).size()), width - others));
    }
    QString text;
    for (const QStringList &line : cells) {
        QStringList out;
        for (qsizetype k = 0; k < line.size(); ++k) {
            if (k == NameColumn)
                out << padded(elided(line.at(k), widths.at(k)), widths.at(k), false);
            else
                out << padded(line.at(k), widths.at(k), true);
        }
        // Cells are joined with two spaces, matching the 2 per gap counted in others.
        text += out.join(QStringLiteral("  ")) + QLatin1Char('\n');
    }
    return text;
}

int runCategoriesCommand(CliContext &context, CliArgs &args)
{
    // The flag is read before expectEmpty, so any positional word left over is a usage error.
    const bool json = args.takeFlag(QStringLiteral("--json"));
    args.expectEmpty();
    const QList<CategoryRow> rows = ListAllCategories(context.dm);
    if (json) {
        QJsonArray array;
        for (const CategoryRow &row : rows)
            array.append(toJson(row));
        // Compact JSON puts the whole array on one line.
        context.out << QJsonDocument(array).toJson(QJsonDocument::Compact) << "\n";
        return 0;
    }
    context.out << CategoryTable(rows, context.outputWidth);
    return 0;
}

} // namespace shopcsv
