/*
 * Runs check-pictures: it checks --category, collects each item FindMissingPicturesOfCategory
 * hands to its callback, and prints them as one compact JSON array or as an aligned table. An
 * unknown category exits with 1; with no items, JSON prints [] and the table prints nothing.
 */
#include "cli/CliCommands.h"
#include "core/content/PictureStore.h"
#include "core/store/IdList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace shopcsv {

namespace {

// Keeps the category id the callback passes along with its item.
struct Listed
{
    qint64 category = 0;
    ItemMissingPictures item;
};

QJsonObject toJson(const Listed &listed)
{
    // Keys id, category, name and missing, the last an array of the missing names.
    return QJsonObject {
        { QStringLiteral("id"), listed.item.item },
        { QStringLiteral("category"), listed.category },
        { QStringLiteral("name"), listed.item.name },
        { QStringLiteral("missing"), QJsonArray::fromStringList(listed.item.missing) },
    };
}

// id, name and the missing names, the columns aligned; the name is not cut,
// as the missing names follow it.
QString table(const QList<Listed> &items)
{
    // The header row is measured too, so each column is at least as wide as its heading.
    QList<QStringList> cells = { { QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("MISSING") } };
    for (const Listed &listed : items)
        cells.append(
            { QString::number(listed.item.item), listed.item.name, listed.item.missing.join(QStringLiteral(", ")) });
    int idWidth = 0;
    int nameWidth = 0;
    for (const QStringList &line : cells) {
        idWidth = std::max(idWidth, DisplayWidth(line.at(0)));
        nameWidth = std::max(nameWidth, DisplayWidth(line.at(1)));
    }
    QString text;
    for (const QStringList &line : cells) {
        // Ids are padded on the left, names on the right, with two spaces between columns; the
        // missing names come last, unpadded.
        text += QString(idWidth - DisplayWidth(line.at(0)), QLatin1Char(' ')) + line.at(0) + QStringLiteral("  ")
            + line.at(1) + QString(nameWidth - DisplayWidth(line.at(1)), QLatin1Char(' ')) + QStringLiteral("  ")
            + line.at(2) + QLatin1Char('\n');
    }
    return text;
}

} // namespace

int runCheckPicturesCommand(CliContext &context, CliArgs &args)
{
    const bool json = args.takeFlag(QStringLiteral("--json"));
    const std::optional<QString> category = args.takeOption(QStringLiteral("--category"));
    if (!category)
        throw UsageError(QStringLiteral("--category is required"));
    // Same rule as the export commands: IsIdText and no leading minus.
    if (!IsIdText(*category) || category->startsWith(QLatin1Char('-')))
        throw UsageError(QStringLiteral("--category needs a category id, not %1").arg(*category));
    args.expectEmpty();
    const qint64 categoryId = category->toLongLong();

    QList<Listed> items;
    const bool found = FindMissingPicturesOfCategory(
        context.dm, categoryId, [&items](qint64 itemCategory, const ItemMissingPictures &item) {
            items.append({ itemCategory, item });
        });
    if (!found) {
        context.err << "shopcsv-cli check-pictures: there is no category " << categoryId << "\n";
        return 1;
    }
    if (json) {
        QJsonArray array;
        for (const Listed &listed : items)
            array.append(toJson(listed));
        // Compact puts the whole array on one line, ended with a newline.
        context.out << QJsonDocument(array).toJson(QJsonDocument::Compact) << "\n";
        return 0;
    }
    if (!items.isEmpty())
        context.out << table(items);
    return 0;
}

} // namespace shopcsv
