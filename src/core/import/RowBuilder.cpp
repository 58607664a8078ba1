/*
 * Turns the field texts of a shop CSV file into typed rows for the store. RowShape is built once
 * per file: it fixes the column order, each column's ValueKind and the places of the name,
 * category, tick and picture columns, plus the Taobao 4 layout that Taobao 5 rows are stored in. A
 * RowBuilder then collects one record at a time. startRow completes the record in hand, setValue
 * converts each field, and takeRow or finish hands out the last record. Description texts stay
 * pending in each ReadyRow until WriteDescriptions turns them into files, and every file made for
 * a row is listed there so that a failure can delete it.
 */
#include "core/import/RowBuilder.h"

#include "core/config/PathUtils.h"
#include "core/content/DescriptionFiles.h"
#include "core/content/PictureCopier.h"
#include "core/content/PictureFiles.h"
#include "core/import/CsvText.h"
#include "core/import/ImportCsvFile.h"
#include "core/store/Schema.h"
#include "core/store/StoreError.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace shopcsv {

namespace {

// Both Taobao layouts share the shop-category, property and description handling in kindOf and the
// picture-list handling in importPictures.
bool isTaobao(ShopFormat format)
{
    return format == ShopFormat::Taobao4 || format == ShopFormat::Taobao5;
}

// The nearest integer, a half going to the even neighbour.
std::optional<qint64> roundHalfEven(double value)
{
    const double rounded = std::nearbyint(value); // the default rounding mode is to nearest, ties to even
    // -2^63 is the least 64-bit integer; 2^63 is one past the greatest.
    if (!std::isfinite(rounded) || rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0)
        return std::nullopt;
    // The range check above makes this cast defined; for example 2.5 gives 2 and 3.5 gives 4.
    return qint64(rounded);
}

// OutOfRange is kept apart from NotInteger so that convert refuses a too-large integer instead of
// retrying it as a decimal.
enum class IntegerText { NotInteger, Integer, OutOfRange };

// Integer text ("12", "-3", "+7") read exactly, as a double holds only 53
// bits: 9007199254740993 stays itself.
IntegerText readInteger(QStringView text, qint64 *value)
{
    // A leading '+' is dropped because from_chars does not accept it, so "+7" is read as "7".
    text = text.trimmed();
    if (text.startsWith(u'+'))
        text = text.mid(1);
    if (text.isEmpty() || text == u"-")
        return IntegerText::NotInteger;
    // Only digits and a minus in the first place pass, so "1e3" or "1,000" become NotInteger and
    // go on to the decimal reading in convert.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (!((u >= u'0' && u <= u'9') || (u == u'-' && i == 0)))
            return IntegerText::NotInteger;
    }
    char digits[32];
    // Text of 32 characters or more is reported as out of range without being parsed.
    if (text.size() >= qsizetype(sizeof digits))
        return IntegerText::OutOfRange;
    // Every character checked above is ASCII, so narrowing each UTF-16 unit to char keeps it
    // unchanged.
    for (qsizetype i = 0; i < text.size(); ++i)
        digits[i] = char(text[i].unicode());
    const qsizetype n = text.size();
    // from_chars reports result_out_of_range for values past qint64, such as 9223372036854775808,
    // rather than giving a wrapped value.
    const auto [end, failed] = std::from_chars(digits, digits + n, *value);
    if (failed == std::errc::result_out_of_range)
        return IntegerText::OutOfRange;
    return failed == std::errc() && end == digits + n ? IntegerText::Integer : IntegerText::NotInteger;
}

// Shop files write numbers with "." whatever the machine's locale.
std::optional<double> readNumber(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The plain forms ("12", "-3.50") directly; QLocale takes ~2,000
    // instructions a number, and a row holds twenty of them.
    char plain[32];
    // Text of 32 characters or more skips the fast path and goes straight to QLocale.
    if (text.size() < qsizetype(sizeof plain)) {
        qsizetype n = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            // Any other character, such as a '+', an exponent or an inner space, stops the copy; n
            // then falls short of the size and QLocale decides.
            if (!((u >= u'0' && u <= u'9') || u == u'.' || u == u'-'))
                break;
            plain[n++] = char(u);
        }
        double value = 0;
        if (n == text.size()) {
            // Text such as "1.2.3" or "3-" fails here or stops early, and it falls through to
            // QLocale.
            const auto [end, failed] = std::from_chars(plain, plain + n, value);
            if (failed == std::errc() && end == plain + n)
                return value;
        }
    }
    bool ok = false;
    // The C locale keeps '.' as the decimal point whatever the machine's locale; a non-finite
    // result is treated like unreadable text.
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A text column holds the empty text, never null, for an empty value or a
// description file that could not be copied (a null QString binds as null).
QString emptyNotNull(QString text)
{
    // QLatin1String("") gives a non-null empty QString, so the value binds as text.
    if (text.isNull())
        text = QLatin1String("");
    return text;
}

// Deletes the row's copied or written description files and forgets them; the result of
// QFile::remove is not checked.
void removeFiles(QStringList &files)
{
    for (const QString &file : std::as_const(files))
        QFile::remove(file);
    files.clear();
}

// The column's declared type settles the numeric kinds first. Only text and memo columns are then
// told apart by name: Taobao's 宝贝描述 becomes TaobaoDescription, Paipai's 商品详情 becomes
// PaipaiDescription, and Youa's text columns stay plain Text.
ValueKind kindOf(ShopFormat format, const QString &column, ColumnType type)
{
    switch (type) {
    case ColumnType::Integer:
    case ColumnType::AutoIncrement:
    case ColumnType::Bit:
        return ValueKind::Integer;
    case ColumnType::Decimal:
        return ValueKind::Decimal;
    case ColumnType::Text:
    case ColumnType::Memo:
        break;
    }
    if (isTaobao(format)) {
        if (column == u"店铺类目")
            return ValueKind::ShopCategories;
        if (column == u"宝贝属性")
            return ValueKind::Properties;
        if (column == u"宝贝描述")
            return ValueKind::TaobaoDescription;
    } else if (format == ShopFormat::Paipai && column == u"商品详情") {
        return ValueKind::PaipaiDescription;
    }
    return ValueKind::Text;
}

} // namespace

// The columns are the format's import columns, then cID and 选择, then bID when asked for.
// valueColumns counts all but bID, so setValue may fill cID and 选择 but never bID.
RowShape::RowShape(ShopFormat format_, bool lacksMarketPrice, bool withCommonId)
    : format(format_)
    , table(TableNameOfKind(format_))
    , columns(ImportColumnsOf(format_, lacksMarketPrice))
{
    columns << QStringLiteral("cID") << QStringLiteral("选择");
    valueColumns = int(columns.size());
    if (withCommonId)
        columns << QStringLiteral("bID");
    // Every column must exist in the table's schema. A missing table or column throws StoreError
    // here, before any row is read.
    const TableSchema *schema = FindTableSchema(table);
    if (!schema)
        throw StoreError(QStringLiteral("no table %1").arg(table));
    for (const QString &column : std::as_const(columns)) {
        const auto def = std::find_if(
            schema->columns.cbegin(), schema->columns.cend(), [&](const ColumnDef &c) { return c.name == column; });
        if (def == schema->columns.cend())
            throw StoreError(QStringLiteral("%1 has no column %2").arg(table, column));
        kinds.append(kindOf(format, column, def->type));
    }
    // Youa rows are named by Paipai's name field.
    nameColumn = int(columns.indexOf(NameFieldOfKind(format == ShopFormat::Youa ? ShopFormat::Paipai : format)));
    categoryColumn = int(columns.indexOf(QStringLiteral("cID")));
    tickColumn = int(columns.indexOf(QStringLiteral("选择")));
    commonIdColumn = withCommonId ? int(columns.indexOf(QStringLiteral("bID"))) : -1;
    // A column the format lacks gives -1 from indexOf.
    pictureListColumn = int(columns.indexOf(QStringLiteral("新图片")));
    for (const char *name : { "图片1", "图片2", "图片3", "图片4", "图片5" })
        mainPictureColumns.append(int(columns.indexOf(QString::fromUtf8(name))));
    if (format == ShopFormat::Paipai) {
        // Paipai's first picture column is 图片 rather than 图片1.
        for (const char *name : { "图片", "图片2", "图片3", "图片4", "图片5" })
            paipaiPictureColumns.append(int(columns.indexOf(QString::fromUtf8(name))));
    }
    // Rows are written to the stored table and columns. These equal the read ones except for
    // Taobao 5, whose rows are mapped through taobao4 into the Taobao 4 table, with bID following
    // to its new place.
    storedTable = table;
    storedColumns = columns;
    storedCommonIdColumn = commonIdColumn;
    if (format == ShopFormat::Taobao5) {
        taobao4.emplace(columns);
        storedTable = TableNameOfKind(ShopFormat::Taobao4);
        storedColumns = taobao4->columns();
        storedCommonIdColumn = commonIdColumn >= 0 ? taobao4->placeOf(commonIdColumn) : -1;
    }
}

RowBuilder::RowBuilder(const RowShape &shape, const QString &csvPath, qint64 categoryId, const PictureImport &pictures,
    PictureCopier &copier)
    : m_shape(shape)
    , m_csvPath(csvPath)
    , m_categoryId(categoryId)
    , m_picturesEnabled(pictures.enabled)
    , m_pictureSource(pictures.sourceFolder)
    , m_pictureTarget(pictures.targetFolder)
    , m_copier(copier)
{
    // One null per column, so a column that is never set stays null.
    m_row.fill(QVariant(), m_shape.columns.size());
}

RowBuilder::~RowBuilder() = default;

// A new record completes the one in hand, if there is one, and returns it; the first call returns
// nothing.
std::optional<ReadyRow> RowBuilder::startRow()
{
    std::optional<ReadyRow> done;
    if (m_hasRow)
        done = complete();
    m_row.fill(QVariant(), m_shape.columns.size());
    m_rowDescriptions.clear();
    m_hasRow = true;
    return done;
}

void RowBuilder::setValue(int column, QStringView raw)
{
    // A column past the value columns throws, numbered from one: with 20 value columns, index 20
    // reports 第21列 and （20列）.
    if (column < 0 || column >= m_shape.valueColumns)
        throw StoreError(QStringLiteral("第%1列超出了数据表的列数（%2列）").arg(column + 1).arg(m_shape.valueColumns));
    // Outer quotes are stripped before conversion; setting the same column again overwrites the
    // earlier value.
    m_row[column] = convert(column, StripOuterQuotes(raw));
}

std::optional<ReadyRow> RowBuilder::takeRow()
{
    if (!m_hasRow)
        return std::nullopt;
    return complete();
}

// The last record is kept only when its name column holds non-empty text; otherwise its files are
// deleted and it is dropped, so a trailing blank line yields no row.
std::optional<ReadyRow> RowBuilder::finish()
{
    if (!m_hasRow)
        return std::nullopt;
    const QVariant &name = m_row.at(m_shape.nameColumn);
    if (!name.isNull() && !name.toString().isEmpty())
        return complete();
    discardRow();
    return std::nullopt;
}

void RowBuilder::discardRow()
{
    removeFiles(m_rowFiles);
    m_rowDescriptions.clear();
    m_hasRow = false;
}

ReadyRow RowBuilder::complete()
{
    // Pictures go first because they fill the main picture columns. The category is then forced to
    // the builder's own, and a tick that was never set becomes 0.
    importPictures();
    m_row[m_shape.categoryColumn] = m_categoryId;
    if (m_row.at(m_shape.tickColumn).isNull())
        m_row[m_shape.tickColumn] = 0;
    m_hasRow = false;
    if (m_shape.taobao4) {
        // After the pictures: their main pictures are read by the Taobao 5 flags.
        m_row = m_shape.taobao4->convert(m_row);
        // Pending descriptions move to their column's Taobao 4 place; any whose column has no
        // place there (placeOf < 0) is dropped.
        for (PendingDescription &description : m_rowDescriptions)
            description.column = m_shape.taobao4->placeOf(description.column);
        m_rowDescriptions.removeIf([](const PendingDescription &d) { return d.column < 0; });
    }
    ReadyRow row { std::move(m_row), std::move(m_rowFiles), std::move(m_rowDescriptions) };
    // The moved-from members are reset to empty lists; m_row stays empty until startRow refills
    // it.
    m_row = QVariantList();
    m_rowFiles = QStringList();
    m_rowDescriptions = QList<PendingDescription>();
    return row;
}

QVariant RowBuilder::convert(int column, QStringView value)
{
    switch (m_shape.kinds.at(column)) {
    case ValueKind::Integer: {
        qint64 exact = 0;
        switch (readInteger(value, &exact)) {
        case IntegerText::Integer:
            return QVariant(exact);
        case IntegerText::OutOfRange: // the column refuses it, as a database would
            throw StoreError(outOfRange(column, value));
        case IntegerText::NotInteger:
            break;
        }
        // Decimal text ("12.5") takes the nearest integer.
        const auto number = readNumber(value);
        if (!number)
            return QVariant(QMetaType(QMetaType::LongLong));
        const auto rounded = roundHalfEven(*number);
        if (!rounded) // the column refuses it, as a database would
            throw StoreError(outOfRange(column, value));
        return QVariant(*rounded);
    }
    case ValueKind::Decimal: {
        const auto number = readNumber(value);
        // An empty or unreadable value is a null Double.
        if (!number)
            return QVariant(QMetaType(QMetaType::Double));
        // DECIMAL(14,2) holds twelve digits before the point.
        if (std::fabs(*number) >= 1e12)
            throw StoreError(outOfRange(column, value));
        // The value is kept to two decimals: 3.14159 becomes 314.159, rounds to 314 and gives
        // 3.14.
        return std::nearbyint(*number * 100.0) / 100.0;
    }
    case ValueKind::ShopCategories: {
        // For example, "a,b" becomes ",a,b,"; empty text stays empty.
        QString text = value.toString();
        if (!text.isEmpty()) {
            if (!text.startsWith(QLatin1Char(',')))
                text.prepend(QLatin1Char(','));
            if (!text.endsWith(QLatin1Char(',')))
                text.append(QLatin1Char(','));
        }
        return text;
    }
    case ValueKind::Properties: {
        // For example, "a:1" becomes "a:1;".
        QString text = value.toString();
        if (!text.isEmpty() && !text.endsWith(QLatin1Char(';')))
            text.append(QLatin1Char(';'));
        return text;
    }
    case ValueKind::TaobaoDescription:
        // The text stays pending and the column stays null until WriteDescriptions puts the file's
        // path there.
        return keepDescription(column, value.toString(), false);
    case ValueKind::PaipaiDescription: {
        const QString text = value.toString();
        // A path or a bare file name is copied into the description store at once, and the copy's
        // path becomes the value, as empty text when there is none. Any other text waits as a
        // pending description.
        switch (ClassifyDescValue(text)) {
        case DescValueKind::AbsolutePath:
            return emptyNotNull(copyDescription(text));
        case DescValueKind::FileName:
            // A bare name lies in the folder named like the CSV file.
            return emptyNotNull(copyDescription(StripExtension(m_csvPath) + PathSeparator() + text));
        case DescValueKind::Text:
            break;
        }
        // The flag makes WriteDescriptions store empty text rather than null when no path results.
        return keepDescription(column, text, true);
    }
    case ValueKind::Text:
        break;
    }
    return emptyNotNull(value.toString());
}

QString RowBuilder::outOfRange(int column, QStringView value) const
{
    return QStringLiteral("数值超出了列“%1”的范围：%2").arg(m_shape.columns.at(column), value.toString());
}

QVariant RowBuilder::keepDescription(int column, const QString &text, bool emptyNotNull)
{
    // A value given again replaces the one before.
    m_rowDescriptions.removeIf([column](const PendingDescription &d) { return d.column == column; });
    m_rowDescriptions.append({ column, text, emptyNotNull });
    return QVariant();
}

QString RowBuilder::copyDescription(const QString &source)
{
    QString error;
    const QString path = CopyDescFileToStore(source, &error);
    // A copy error ends the row by throwing. A copied file goes into m_rowFiles, which discardRow
    // deletes and complete hands to the ReadyRow.
    if (!error.isEmpty())
        throw StoreError(error);
    if (!path.isEmpty())
        m_rowFiles.append(path);
    return path;
}

// Pictures run once per record, when it is complete: a Paipai picture name
// would otherwise lose one more extension on every line of a record.
void RowBuilder::importPictures()
{
    if (!m_picturesEnabled)
        return;
    if (isTaobao(m_shape.format) && m_shape.pictureListColumn >= 0) {
        // An empty 新图片 list means there is nothing to copy, and the main picture columns keep the
        // values read from the file.
        const QString list = m_row.at(m_shape.pictureListColumn).toString();
        if (list.isEmpty())
            return;
        // Every picture of the list is copied from the source folder to the target folder. Then up
        // to five names with the main flag fill 图片1 to 图片5 in order.
        m_copier.copyPictureList(PictureNamesOf(list), m_pictureSource, m_pictureTarget, TransferDirection::Import);
        // The main pictures: flag 0 in a Taobao 4 list, 1 in a Taobao 5 list.
        const QStringList main = PictureNamesWithFlag(
            list, m_shape.format == ShopFormat::Taobao5 ? u'1' : u'0', m_shape.mainPictureColumns.size());
        for (qsizetype i = 0; i < main.size(); ++i)
            m_row[m_shape.mainPictureColumns.at(i)] = main.at(i);
    } else if (m_shape.format == ShopFormat::Paipai) {
        for (int column : std::as_const(m_shape.paipaiPictureColumns)) {
            const QString name = m_row.at(column).toString();
            if (name.isEmpty())
                continue;
            // Each non-empty Paipai picture is copied by its relative name and stored without its
            // extension.
            m_copier.copyRelative(name, m_pictureSource, m_pictureTarget);
            m_row[column] = StripExtension(name);
        }
    }
}

// Runs on a ReadyRow after complete. Each pending text is written to a description file, and the
// file's path goes into its column. On the first failure, every file of the row, copied or
// written, is deleted before the throw.
void WriteDescriptions(ReadyRow &row)
{
    for (const PendingDescription &description : std::as_const(row.descriptions)) {
        QString error;
        const QString path = WriteDescFile(description.text, &error);
        if (!error.isEmpty()) {
            removeFiles(row.files);
            throw StoreError(error);
        }
        if (!path.isEmpty())
            row.files.append(path);
        row.values[description.column] = description.emptyNotNull ? emptyNotNull(path) : path;
    }
    // Cleared so that a second call writes nothing.
    row.descriptions.clear();
}

} // namespace shopcsv
