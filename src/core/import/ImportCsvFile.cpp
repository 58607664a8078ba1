#include "core/import/ImportCsvFile.h"

#include "core/config/FaultPoint.h"
#include "core/config/PathUtils.h"
#include "core/config/ProgressSink.h"
#include "core/content/DescriptionFiles.h"
#include "core/content/PictureCopier.h"
#include "core/content/PictureFiles.h"
#include "core/import/CsvText.h"
#include "core/import/ShopCsvReader.h"
#include "core/store/ItemRowInsert.h"
#include "core/store/Schema.h"
#include "core/store/ShopFormat.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QFile>
#include <QLocale>

#include <charconv>
#include <cmath>
#include <optional>

namespace shopcsv {

namespace {

// Rows are committed in batches: fast, and a failure keeps what was stored.
constexpr int RowsPerTransaction = 4000;

enum class ValueKind {
    Integer,
    Decimal,
    Text,
    ShopCategories, // 店铺类目: ",a,b,"
    Properties, // 宝贝属性: "...;"
    TaobaoDescription, // 宝贝描述: into a description file
    PaipaiDescription, // 商品详情: a text, or a description file to copy
};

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
    return qint64(rounded);
}

enum class IntegerText { NotInteger, Integer, OutOfRange };

// Integer text ("12", "-3", "+7") read exactly, as a double holds only 53
// bits: 9007199254740993 stays itself.
IntegerText readInteger(QStringView text, qint64 *value)
{
    text = text.trimmed();
    if (text.startsWith(u'+'))
        text = text.mid(1);
    if (text.isEmpty() || text == u"-")
        return IntegerText::NotInteger;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (!((u >= u'0' && u <= u'9') || (u == u'-' && i == 0)))
            return IntegerText::NotInteger;
    }
    char digits[32];
    if (text.size() >= qsizetype(sizeof digits))
        return IntegerText::OutOfRange;
    for (qsizetype i = 0; i < text.size(); ++i)
        digits[i] = char(text[i].unicode());
    const qsizetype n = text.size();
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
    if (text.size() < qsizetype(sizeof plain)) {
        qsizetype n = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (!((u >= u'0' && u <= u'9') || u == u'.' || u == u'-'))
                break;
            plain[n++] = char(u);
        }
        double value = 0;
        if (n == text.size()) {
            const auto [end, failed] = std::from_chars(plain, plain + n, value);
            if (failed == std::errc() && end == plain + n)
                return value;
        }
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A text column holds the empty text, never null, for an empty value or a
// description file that could not be copied (a null QString binds as null).
QString emptyNotNull(QString text)
{
    if (text.isNull())
        text = QLatin1String("");
    return text;
}

class RowImporter
{
public:
    RowImporter(TDm &dm, const ShopCsvReader &reader, const QString &csvPath, qint64 categoryId,
        const PictureImport &pictures, PictureCopier &copier, ProgressSink *waiting)
        : m_dm(dm)
        , m_reader(reader)
        , m_csvPath(csvPath)
        , m_categoryId(categoryId)
        , m_pictures(pictures)
        , m_copier(copier)
        , m_waiting(waiting)
    { }

    ~RowImporter()
    {
        if (!m_inTransaction)
            return;
        try {
            m_insert->flush();
        } catch (const StoreError &) {
            m_dm.rollbackWrite();
            return;
        }
        try {
            m_dm.commitWrite();
        } catch (const StoreError &) { }
    }

    // Prepares the insert for the format's columns; throws StoreError.
    void open(ShopFormat format, bool lacksMarketPrice)
    {
        m_format = format;
        m_columns = ImportColumnsOf(format, lacksMarketPrice);
        m_columns << QStringLiteral("cID") << QStringLiteral("选择");
        m_table = TableNameOfKind(format);
        const TableSchema *schema = FindTableSchema(m_table);
        if (!schema)
            throw StoreError(QStringLiteral("no table %1").arg(m_table));
        for (const QString &column : std::as_const(m_columns)) {
            const auto def = std::find_if(
                schema->columns.cbegin(), schema->columns.cend(), [&](const ColumnDef &c) { return c.name == column; });
            if (def == schema->columns.cend())
                throw StoreError(QStringLiteral("%1 has no column %2").arg(m_table, column));
            m_kinds.append(kindOf(column, def->type));
        }
        m_nameColumn = m_columns.indexOf(NameFieldOfKind(format == ShopFormat::Youa ? ShopFormat::Paipai : format));
        m_categoryColumn = m_columns.indexOf(QStringLiteral("cID"));
        m_tickColumn = m_columns.indexOf(QStringLiteral("选择"));
        m_pictureListColumn = m_columns.indexOf(QStringLiteral("新图片"));
        for (const char *name : { "图片1", "图片2", "图片3", "图片4", "图片5" })
            m_mainPictureColumns.append(m_columns.indexOf(QString::fromUtf8(name)));
        if (format == ShopFormat::Paipai) {
            m_paipaiPictureColumns.clear();
            for (const char *name : { "图片", "图片2", "图片3", "图片4", "图片5" })
                m_paipaiPictureColumns.append(m_columns.indexOf(QString::fromUtf8(name)));
        }

        m_insert.emplace(m_dm, m_table, m_columns);
        m_row.fill(QVariant(), m_columns.size());
    }

    // A new record begins: the pending row is stored first.
    void startRow()
    {
        if (m_hasRow)
            storeRow();
        m_row.fill(QVariant(), m_columns.size());
        m_hasRow = true;
    }

    // Throws StoreError for a value that has no column or cannot be stored.
    void setValue(int column, QStringView raw)
    {
        if (column < 0 || column >= m_columns.size())
            throw StoreError(QStringLiteral("第%1列超出了数据表的列数（%2列）").arg(column + 1).arg(m_columns.size()));
        m_row[column] = convert(column, StripOuterQuotes(raw));
    }

    // The end of the file: the last row is stored unless it has no name.
    void finish()
    {
        if (m_hasRow) {
            const QVariant &name = m_row.at(m_nameColumn);
            if (!name.isNull() && !name.toString().isEmpty())
                storeRow();
            else
                discardRow();
            m_hasRow = false;
        }
        commit();
    }

    // The row assembled so far, stored when it is complete.
    void storePending()
    {
        if (m_hasRow)
            storeRow();
    }

    // A failure: the row being assembled is not stored, the rows stored
    // before it are kept.
    void fail()
    {
        discardRow();
        commit();
    }

    void commit()
    {
        if (!m_inTransaction)
            return;
        m_inTransaction = false;
        // A row refused now: the rows before it are kept and committed.
        std::optional<RowRefusedError> refusal;
        try {
            m_insert->flush();
        } catch (const RowRefusedError &e) {
            refused(e);
            refusal = e;
        }
        try {
            m_dm.commitWrite();
        } catch (const StoreError &) {
            // The batch is rolled back: its description files name no row.
            for (QStringList &files : m_batchFiles)
                removeFiles(files);
            m_rowsBefore += m_batchFiles.size();
            m_batchFiles.clear();
            m_batchRecords.clear();
            throw;
        }
        m_rowsBefore += m_batchFiles.size();
        m_batchFiles.clear();
        m_batchRecords.clear();
        if (refusal)
            throw StoreError(refusal->message());
        FaultPoint("import-batch-committed");
    }

    // The number of the record a refused row came from; none when no row was refused.
    std::optional<qint64> failedRecord() const { return m_failedRecord; }

private:
    ValueKind kindOf(const QString &column, ColumnType type) const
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
        if (isTaobao(m_format)) {
            if (column == u"店铺类目")
                return ValueKind::ShopCategories;
            if (column == u"宝贝属性")
                return ValueKind::Properties;
            if (column == u"宝贝描述")
                return ValueKind::TaobaoDescription;
        } else if (m_format == ShopFormat::Paipai && column == u"商品详情") {
            return ValueKind::PaipaiDescription;
        }
        return ValueKind::Text;
    }

    QVariant convert(int column, QStringView value)
    {
        switch (m_kinds.at(column)) {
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
            if (!number)
                return QVariant(QMetaType(QMetaType::Double));
            // DECIMAL(14,2) holds twelve digits before the point.
            if (std::fabs(*number) >= 1e12)
                throw StoreError(outOfRange(column, value));
            return std::nearbyint(*number * 100.0) / 100.0;
        }
        case ValueKind::ShopCategories: {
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
            QString text = value.toString();
            if (!text.isEmpty() && !text.endsWith(QLatin1Char(';')))
                text.append(QLatin1Char(';'));
            return text;
        }
        case ValueKind::TaobaoDescription:
            return writeDescription(value.toString());
        case ValueKind::PaipaiDescription:
            return emptyNotNull(paipaiDescription(value.toString()));
        case ValueKind::Text:
            break;
        }
        return emptyNotNull(value.toString());
    }

    QString outOfRange(int column, QStringView value) const
    {
        return QStringLiteral("数值超出了列“%1”的范围：%2").arg(m_columns.at(column), value.toString());
    }

    QString writeDescription(const QString &text)
    {
        QString error;
        const QString path = WriteDescFile(text, &error);
        if (!error.isEmpty())
            throw StoreError(error);
        m_rowFiles.append(path);
        return path;
    }

    QString copyDescription(const QString &source)
    {
        QString error;
        const QString path = CopyDescFileToStore(source, &error);
        if (!error.isEmpty())
            throw StoreError(error);
        if (!path.isEmpty())
            m_rowFiles.append(path);
        return path;
    }

    QString paipaiDescription(const QString &value)
    {
        switch (ClassifyDescValue(value)) {
        case DescValueKind::AbsolutePath:
            return copyDescription(value);
        case DescValueKind::FileName:
            // A bare name lies in the folder named like the CSV file.
            return copyDescription(StripExtension(m_csvPath) + PathSeparator() + value);
        case DescValueKind::Text:
            break;
        }
        return writeDescription(value);
    }

    void discardRow() { removeFiles(m_rowFiles); }

    static void removeFiles(QStringList &files)
    {
        for (const QString &file : std::as_const(files))
            QFile::remove(file);
        files.clear();
    }

    // Pictures run once per record, when it is complete: a Paipai picture
    // name would otherwise lose one more extension on every line of a record.
    void importPictures()
    {
        if (!m_pictures.enabled)
            return;
        if (isTaobao(m_format) && m_pictureListColumn >= 0) {
            const QString list = m_row.at(m_pictureListColumn).toString();
            if (list.isEmpty())
                return;
            m_copier.copyPictureList(
                PictureNamesOf(list), m_pictures.sourceFolder, m_pictures.targetFolder, TransferDirection::Import);
            // The main pictures: flag 0 in a Taobao 4 list, 1 in a Taobao 5 list.
            const QStringList main = PictureNamesWithFlag(
                list, m_format == ShopFormat::Taobao5 ? u'1' : u'0', m_mainPictureColumns.size());
            for (qsizetype i = 0; i < main.size(); ++i)
                m_row[m_mainPictureColumns.at(i)] = main.at(i);
        } else if (m_format == ShopFormat::Paipai) {
            for (int column : std::as_const(m_paipaiPictureColumns)) {
                const QString name = m_row.at(column).toString();
                if (name.isEmpty())
                    continue;
                m_copier.copyRelative(name, m_pictures.sourceFolder, m_pictures.targetFolder);
                m_row[column] = StripExtension(name);
            }
        }
    }

    void storeRow()
    {
        importPictures();
        m_row[m_categoryColumn] = m_categoryId;
        if (m_row.at(m_tickColumn).isNull())
            m_row[m_tickColumn] = 0;
        if (!m_inTransaction) {
            m_dm.beginWrite(m_waiting);
            m_inTransaction = true;
            m_rowsInTransaction = 0;
        }
        // A failure names the record being read when the row went.
        m_batchRecords.append(m_reader.recordsStarted());
        m_batchFiles.append(QStringList());
        try {
            m_insert->insert(m_row);
        } catch (const RowRefusedError &e) {
            refused(e);
            throw;
        }
        m_hasRow = false;
        m_batchFiles.last() = m_rowFiles;
        m_rowFiles.clear();
        if (++m_rowsInTransaction >= RowsPerTransaction)
            commit();
    }

    // The refused row and those after it are not kept (the insert may have
    // held them back): their description files go.
    void refused(const RowRefusedError &e)
    {
        const qsizetype at = std::clamp<qsizetype>(e.row() - m_rowsBefore, 0, m_batchFiles.size());
        if (at < m_batchRecords.size())
            m_failedRecord = m_batchRecords.at(at);
        for (qsizetype i = at; i < m_batchFiles.size(); ++i)
            removeFiles(m_batchFiles[i]);
        m_batchFiles.resize(at);
        m_batchRecords.resize(at);
    }

    TDm &m_dm;
    const ShopCsvReader &m_reader;
    QString m_csvPath;
    qint64 m_categoryId;
    PictureImport m_pictures;
    PictureCopier &m_copier;
    ProgressSink *m_waiting;
    ShopFormat m_format = ShopFormat::Taobao4;
    QString m_table;
    QStringList m_columns;
    QList<ValueKind> m_kinds;
    int m_nameColumn = -1;
    int m_categoryColumn = -1;
    int m_tickColumn = -1;
    int m_pictureListColumn = -1;
    QList<int> m_mainPictureColumns;
    QList<int> m_paipaiPictureColumns;
    std::optional<ItemRowInsert> m_insert;
    QVariantList m_row;
    bool m_hasRow = false;
    bool m_inTransaction = false;
    int m_rowsInTransaction = 0;
    // Description files of the row being assembled, and of each row stored
    // since the last commit: removed when their rows are not kept.
    QStringList m_rowFiles;
    QList<QStringList> m_batchFiles;
    // The record being read when each of those rows went.
    QList<qint64> m_batchRecords;
    qint64 m_rowsBefore = 0; // rows committed before them
    std::optional<qint64> m_failedRecord;
};

class ProgressReport
{
public:
    explicit ProgressReport(ProgressSink *sink)
        : m_sink(sink)
    {
        if (m_sink) {
            m_sink->setMaximum(m_maximum);
            m_sink->setPosition(0);
        }
    }

    void line(qint64 recordsStarted)
    {
        if (!m_sink)
            return;
        if (recordsStarted == m_position)
            return;
        m_position = recordsStarted;
        if (m_position >= m_maximum) {
            m_maximum += 1000;
            m_sink->setMaximum(m_maximum);
        }
        m_sink->setPosition(m_position);
        m_sink->setText(QStringLiteral("当前/总数：") + QString::number(m_position) + QLatin1Char('/')
            + QString::number(m_maximum));
    }

private:
    ProgressSink *m_sink;
    qint64 m_maximum = 1000;
    qint64 m_position = 0;
};

} // namespace

QStringList ImportColumnsOf(ShopFormat format, bool lacksMarketPrice)
{
    QStringList columns = ColumnsOfKind(format, false);
    if (format == ShopFormat::Paipai && lacksMarketPrice)
        columns.removeOne(QStringLiteral("市场价格"));
    return columns;
}

ImportOutcome ImportCsvFile(TDm &dm, const QString &filePath, qint64 categoryId, ShopFormat format,
    ProgressSink *progress, const PictureImport &pictures, PictureCopier *copier)
{
    ProgressReport report(progress);
    ShopCsvReader reader;
    QString error;
    if (!reader.open(filePath, format, &error))
        return ImportOutcome::failed(error, reader.format(), { categoryId });

    PictureCopier ownCopier;
    RowImporter rows(dm, reader, filePath, categoryId, pictures, copier ? *copier : ownCopier, progress);
    try {
        rows.open(reader.format(), reader.lacksMarketPrice());
        ShopCsvLine line;
        for (;;) {
            const ShopCsvReader::Next next = reader.next(&line, &error);
            if (next == ShopCsvReader::Next::Failed) {
                // A complete record before the failing one is kept, as when a later record is refused.
                if (reader.nextLineStartsRecord())
                    rows.storePending();
                rows.fail();
                return ImportOutcome::failed(error, reader.format(), { categoryId });
            }
            if (next == ShopCsvReader::Next::End)
                break;
            if (line.startsRecord)
                rows.startRow();
            for (const ShopCsvValue &value : std::as_const(line.values))
                rows.setValue(value.column, value.text);
            report.line(reader.recordsStarted());
        }
        rows.finish();
    } catch (const StoreError &e) {
        error = ShopCsvReader::rowFailureMessage(
            filePath, rows.failedRecord().value_or(reader.recordsStarted()), e.message());
        try {
            rows.fail();
        } catch (const StoreError &) { }
        reader.close();
        return ImportOutcome::failed(error, reader.format(), { categoryId });
    }
    reader.close();
    return ImportOutcome::done(reader.format(), { categoryId });
}

} // namespace shopcsv
