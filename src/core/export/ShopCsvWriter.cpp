/*
 * Turns rows into the shop CSV text: UTF-16LE, cells joined by TAB, each record ended by CR LF.
 * The constructor works out once, per column, whether its cells are quoted text and whether an
 * export rule applies. writeHeader writes the byte-order mark and the header once, then
 * writeRecord builds each line in a reused buffer and hands it to write(). write sends the
 * QString's own UTF-16 data when the host is little-endian and there is no prefix, and encodes
 * otherwise.
 */
#include "core/export/ShopCsvWriter.h"

#include "core/config/Messages.h"
#include "core/config/TextUtils.h"
#include "core/export/ExportColumnRules.h"
#include "core/store/Schema.h"

#include <QBuffer>
#include <QIODevice>
#include <QStringEncoder>
#include <QSysInfo>

#include <cerrno>

namespace shopcsv {

namespace {

const QString crlf = QStringLiteral("\r\n");

// Whether the cells of each column are text (quoted) or numbers (plain), by
// the declared type of the column in the table that is read.
std::vector<bool> textColumns(ShopFormat format, const QStringList &columns)
{
    // Every column starts as text, so a missing schema or a column not found in it is quoted.
    std::vector<bool> text(size_t(columns.size()), true);
    const TableSchema *schema = FindTableSchema(TableNameOfKind(format));
    if (!schema)
        return text;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        for (const ColumnDef &def : schema->columns) {
            if (def.name.compare(columns.at(i), Qt::CaseInsensitive) == 0) {
                text[size_t(i)] = def.type == ColumnType::Text || def.type == ColumnType::Memo;
                break;
            }
        }
    }
    return text;
}

// A decimal text without trailing fractional zeros: 12.50 -> 12.5, 8.00 -> 8.
QString withoutTrailingZeros(QString text)
{
    // Example: "12.50" gives "12.5"; "8.00" loses all zeros and then the dot, giving "8". Text
    // without a dot, such as "100", keeps its zeros.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!(c.isDigit() || c == QLatin1Char('.') || (i == 0 && c == QLatin1Char('-'))))
            return text;
    }
    qsizetype end = text.size();
    while (end > dot + 1 && text.at(end - 1) == QLatin1Char('0'))
        --end;
    if (end == dot + 1)
        --end;
    text.truncate(end);
    return text;
}

// The plain text of a number: integers as digits, decimals without grouping,
// exponent or trailing zeros; nothing for NULL or for text that is no number.
void appendNumber(QString &line, const QVariant &value)
{
    // The scan below runs only when the value is not NULL and AppendNativeNumber returns false.
    if (value.isNull() || AppendNativeNumber(line, value))
        return;
    // Text in a number column (a store filled before numbers were checked):
    // a number is written as one, anything else leaves the cell empty.
    const QString text = value.toString().trimmed();
    bool digits = false;
    bool point = false;
    // Accepts ASCII digits, at most one dot and a leading minus. Example: " -3.20 " gives "-3.2";
    // "1.2.3", "12kg" and full-width digits leave the cell empty; "-" alone has no digits and
    // writes nothing.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 0x80)
            digits = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else if (!(i == 0 && c == QLatin1Char('-')))
            return;
    }
    if (digits)
        line += withoutTrailingZeros(text);
}

QString headerText(ShopFormat format, const QStringList &columns)
{
    QString text;
    // The Taobao 5 version and key lines end with LF only; the caption line ends with CR LF.
    if (format == ShopFormat::Taobao5) {
        text += QStringLiteral("version 1.00\n");
        text += Taobao5ColumnKeys().join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    QStringList captions = columns;
    for (QString &caption : captions) {
        if (caption == QStringLiteral("用户输入名值对"))
            caption = QStringLiteral("用户输入名-值对");
    }
    text += captions.join(QLatin1Char('\t')) + crlf;
    return text;
}

} // namespace

ShopCsvWriter::ShopCsvWriter(QIODevice &device, const QString &pathForMessages, ShopFormat format,
    const QStringList &columns, ExportColumnRules &rules)
    : m_device(device)
    , m_path(pathForMessages)
    , m_format(format)
    , m_columns(columns)
    , m_rules(rules)
    , m_text(textColumns(format, columns))
    , m_hasRule(size_t(columns.size()), false)
{
    for (qsizetype c = 0; c < columns.size(); ++c)
        m_hasRule[size_t(c)] = rules.rule(c) != ExportColumnRule::None;
}

bool ShopCsvWriter::writeHeader(QString *error)
{
    // A non-empty prefix makes write() take the encoding path, so the mark and the header go out
    // together in one write call.
    return write(QByteArray("\xFF\xFE", 2), headerText(m_format, m_columns), error);
}

bool ShopCsvWriter::writeRecord(const std::vector<QVariant> &values, QString *error)
{
    const int count = int(m_columns.size());
    // resize(0) keeps the buffer's capacity, so later records reuse the memory.
    m_line.resize(0);
    for (int c = 0; c < count; ++c) {
        const QVariant &value = values[size_t(c)];
        const bool text = m_text[size_t(c)];
        const bool hasRule = m_hasRule[size_t(c)];
        QString stored;
        // The stored text is made only when the cell is quoted or a rule needs it.
        if (text || hasRule)
            stored = value.toString();
        if (!hasRule) {
            if (text)
                m_line += QLatin1Char('"') + stored + QLatin1Char('"');
            else
                appendNumber(m_line, value);
        } else {
            m_cell.resize(0);
            if (text)
                m_cell += QLatin1Char('"') + stored + QLatin1Char('"');
            else
                appendNumber(m_cell, value);
            // A rule failure returns before anything is written, so no part of that record reaches
            // the device.
            if (!m_rules.apply(c, stored, &m_cell, error))
                return false;
            m_line += m_cell;
        }
        m_line += c + 1 < count ? QStringView(u"\t") : QStringView(u"\r\n");
    }
    return write(QByteArray(), m_line, error);
}

// The whole header or the text of one record, as UTF-16LE code units, handed
// to the device in one write call.
bool ShopCsvWriter::write(const QByteArray &prefix, const QString &text, QString *error)
{
    const char *data = nullptr;
    qint64 size = 0;
    // QString holds UTF-16 in host byte order, so on a little-endian host its data is already
    // UTF-16LE; the size is in bytes, two per code unit.
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        if (prefix.isEmpty()) {
            data = reinterpret_cast<const char *>(text.utf16());
            size = text.size() * qint64(sizeof(char16_t));
        }
    }
    if (!data) {
        QStringEncoder utf16le(QStringEncoder::Utf16LE);
        m_buffer = prefix + QByteArray(utf16le.encode(text));
        data = m_buffer.constData();
        size = m_buffer.size();
    }
    // errno is cleared so that the value read after the write belongs to this call only.
    errno = 0;
    const qint64 written = m_device.write(data, size);
    const int systemError = errno;
    m_buffer.clear();
    if (written < 0) {
        *error = WriteFailedMessage(m_path, WriteFailureReason(m_device, systemError));
        return false;
    }
    if (written != size) {
        *error = QStringLiteral("写入文件大小不符！") + crlf
            + PathAndReason(m_path, WriteFailureReason(m_device, systemError));
        return false;
    }
    return true;
}

QString WriteFailureReason(const QIODevice &device, int systemError)
{
    const QString text = device.errorString();
    // A reason equal to that of a fresh QBuffer means the device recorded none; the system error
    // is then used if one was set.
    if (text != QBuffer().errorString() || systemError == 0)
        return text;
    return qt_error_string(systemError);
}

QString WriteFailedMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("写入文件失败！") + crlf + PathAndReason(path, reason);
}

const QStringList &Taobao5ColumnKeys()
{
    // The key of each column written, as the key line names it.
    static const QStringList keys = [] {
        // A column whose caption has no pair in Taobao5KeyLine adds no key, so this list can be
        // shorter than the caption line.
        QStringList written;
        for (const QString &column : ColumnsOfKind(ShopFormat::Taobao5, true)) {
            for (const KeyCaption &pair : Taobao5KeyLine()) {
                if (pair.caption == column) {
                    written << pair.key.toString();
                    break;
                }
            }
        }
        return written;
    }();
    return keys;
}

} // namespace shopcsv
