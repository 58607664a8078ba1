#include "CliCommands.h"

#include "config/Messages.h"
#include "store/CategoryRows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace shopcsv {

namespace {

QJsonObject toJson(const CategoryRow &row)
{
    return QJsonObject{
        {QStringLiteral("id"), row.id},
        {QStringLiteral("parent"), row.parent},
        {QStringLiteral("name"), row.name},
        {QStringLiteral("path"), row.path},
        {QStringLiteral("type"), row.type},
        {QStringLiteral("visible"), row.visible},
        {QStringLiteral("items"),
         QJsonObject{{QStringLiteral("common"), row.commonItems},
                     {QStringLiteral("taobao"), row.taobaoItems},
                     {QStringLiteral("paipai"), row.paipaiItems}}},
    };
}

} // namespace

int runCategoriesCommand(CliContext &context, CliArgs &args)
{
    const bool json = args.takeFlag(QStringLiteral("--json"));
    args.expectEmpty();
    const QList<CategoryRow> rows = ListAllCategories(context.dm);
    if (json) {
        QJsonArray array;
        for (const CategoryRow &row : rows)
            array.append(toJson(row));
        context.out << QJsonDocument(array).toJson(QJsonDocument::Compact) << "\n";
        return 0;
    }
    for (const CategoryRow &row : rows) {
        context.out << row.id << '\t' << row.parent << '\t' << (row.visible ? "" : "(hidden) ")
                    << ComposeCategoryCaption(row.name, row.path) << '\t' << row.commonItems << '/'
                    << row.taobaoItems << '/' << row.paipaiItems << "\n";
    }
    return 0;
}

} // namespace shopcsv
