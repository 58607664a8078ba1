#include "import/ShopCsvReader.h"

#include "import/CsvText.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace shopcsv {

namespace {

constexpr char16_t Tab = u'\t';
constexpr char16_t Quote = u'"';

// Positions in the column lists of the formats, from 0.
constexpr int Taobao4WarrantyColumn = 18; // 保修
constexpr int Taobao5WarrantyColumn = 16; // 保修
constexpr int Taobao5StopColumn = 43; // 食品专项
constexpr int PaipaiStopColumn = 45; // 7天免邮包退, one less without 市场价格

// The first position from `from` on that holds a character below 0x23 (TAB,
// CR, LF and the double quote are), else size. Four characters a step: the
// values between the separators are long (descriptions) and plain.
qsizetype skipPlain(const char16_t *text, qsizetype from, qsizetype size)
{
    constexpr quint64 limits = 0x0023002300230023ULL;
    constexpr quint64 signs = 0x8000800080008000ULL;
    while (from + 4 <= size) {
        quint64 block;
        std::memcpy(&block, text + from, sizeof block);
        // Non-zero exactly when one of the four characters is below 0x23.
        if (((block - limits) & ~block & signs) != 0)
            break;
        from += 4;
    }
    while (from < size && text[from] >= 0x23)
        ++from;
    return from;
}

bool isTaobao(ShopFormat format)
{
    return format == ShopFormat::Taobao4 || format == ShopFormat::Taobao5;
}

QString openFailureMessage(const QString &path, const QString &systemMessage)
{
    return QStringLiteral("当前CSV文件【") + path + QStringLiteral("】\r\n错误信息：") + systemMessage;
}

QString unrecognisedMessage(const QString &path, ShopFormat format)
{
    return QStringLiteral("当前CSV文件：") + path
        + QStringLiteral("\r\n软件无法识别，可能不是标准格式。\r\n\r\n请先导入") + ShopCsvReader::programNameOf(format)
        + QStringLiteral("转换为标准格式再使用本软件进行转换！");
}

QString notTaobaoMessage(const QString &path)
{
    return QStringLiteral("当前CSV文件【") + path
        + QStringLiteral("】\r\n不是淘宝助理格式，无法导入。\r\n\r\n请偿试使用拍拍助理格式导入！");
}

QString notPaipaiMessage(const QString &path)
{
    return QStringLiteral("当前CSV文件【") + path
        + QStringLiteral("】\r\n不是拍拍助理格式，无法导入。\r\n\r\n请偿试使用淘宝助理格式导入！");
}

} // namespace

ShopCsvReader::ShopCsvReader() = default;

ShopCsvReader::~ShopCsvReader()
{
    close();
}

QString ShopCsvReader::rowFailureMessage(const QString &path, qint64 recordsStarted, const QString &message)
{
    return QStringLiteral("当前CSV文件【") + path + QStringLiteral("】\r\n出错行号：") + QString::number(recordsStarted)
        + QStringLiteral("\r\n错误信息：") + message;
}

QString ShopCsvReader::programNameOf(ShopFormat format)
{
    switch (format) {
    case ShopFormat::Taobao4:
        return QStringLiteral("“4.X系列的淘宝助理”");
    case ShopFormat::Taobao5:
        return QStringLiteral("“5.X系列的淘宝助理”");
    case ShopFormat::Paipai:
        return QStringLiteral("“最新版本的拍拍助理”");
    default:
        return QString();
    }
}

bool ShopCsvReader::open(const QString &path, ShopFormat &format, QString *error)
{
    reset();
    m_path = path;
    m_ownFile = std::make_unique<QFile>(path);
    if (!m_ownFile->open(QIODevice::ReadOnly)) {
        fail(openFailureMessage(path, m_ownFile->errorString()), error);
        return false;
    }
    m_device = m_ownFile.get();
    return start(format, error);
}

bool ShopCsvReader::open(QIODevice *device, const QString &pathForMessages, ShopFormat &format, QString *error)
{
    reset();
    m_path = pathForMessages;
    m_device = device;
    if (!device->isOpen()) {
        m_openedDevice = device->open(QIODevice::ReadOnly);
        if (!m_openedDevice) {
            fail(openFailureMessage(pathForMessages, device->errorString()), error);
            return false;
        }
    }
    if (!device->isReadable()) {
        fail(openFailureMessage(pathForMessages, device->errorString()), error);
        return false;
    }
    return start(format, error);
}

bool ShopCsvReader::start(ShopFormat &format, QString *error)
{
    m_format = format;
    m_state = State::Reading;
    char bom[2] = {};
    const qint64 bomBytes = readUpTo(bom, 2);
    if (bomBytes < 0) {
        fail(openFailureMessage(m_path, m_device->errorString()), error);
        return false;
    }
    if (bomBytes != 2 || uchar(bom[0]) != 0xFF || uchar(bom[1]) != 0xFE) {
        fail(unrecognisedMessage(m_path, format), error);
        return false;
    }
    m_raw.resize(ChunkBytes + 1);
    m_text.reserve(ChunkBytes);
    if (!readChunk(true)) {
        fail(rowFailureMessage(m_path, 0, m_device->errorString()), error);
        return false;
    }
    return readHeader(format, error);
}

bool ShopCsvReader::readHeader(ShopFormat &format, QString *error)
{
    // The header comes from the first chunk, read on while a header line runs
    // past it (a caption line of many long captions).
    bool readFailed = false;
    const auto readOn = [&]() {
        if (m_atEnd)
            return false;
        readFailed = !readChunk(false);
        return !readFailed;
    };
    for (qsizetype searched = 0;;) {
        const QStringView unread = QStringView(m_text).mid(searched);
        if (unread.contains(u'\r') || unread.contains(u'\n'))
            break;
        searched = m_text.size();
        if (!readOn())
            break;
    }
    m_lineBreak = ChooseLineBreak(m_text);

    // Header lines are cut by a plain search. A line whose break is missing
    // runs to the end of the file, and the file holds no data.
    qsizetype headerEnd = 0;
    bool headerOnly = false;
    const auto takeLine = [&]() -> QString {
        if (headerOnly)
            return {};
        qsizetype at = -1;
        for (qsizetype from = headerEnd; !m_lineBreak.isEmpty();) {
            at = m_text.indexOf(m_lineBreak, from);
            if (at >= 0)
                break;
            from = std::max(headerEnd, m_text.size() - m_lineBreak.size() + 1);
            if (!readOn())
                break;
        }
        const qsizetype from = headerEnd;
        if (at < 0) {
            headerOnly = true;
            headerEnd = m_text.size();
            return m_text.mid(from);
        }
        headerEnd = at + m_lineBreak.size();
        ++m_physicalLine;
        return m_text.mid(from, at - from);
    };

    QString caption = takeLine();
    if (isTaobao(m_format)) {
        if (caption.contains(u"version")) {
            m_format = ShopFormat::Taobao5;
            format = m_format;
            takeLine(); // the English keys
            caption = takeLine();
        } else {
            m_lacksLightning = !caption.contains(u"闪电发货");
        }
        if (!caption.contains(u"宝贝名称")) {
            fail(notTaobaoMessage(m_path), error);
            return false;
        }
        if (m_format == ShopFormat::Taobao5) {
            const qsizetype stop = caption.indexOf(u"食品专项");
            if (stop >= 0) {
                caption.truncate(stop);
                m_stopColumn = Taobao5StopColumn;
            }
        }
        m_warrantyColumn = m_format == ShopFormat::Taobao5 ? Taobao5WarrantyColumn : Taobao4WarrantyColumn;
    } else if (m_format == ShopFormat::Paipai) {
        if (!caption.contains(u"商品名称")) {
            fail(notPaipaiMessage(m_path), error);
            return false;
        }
        const qsizetype stop = caption.indexOf(u"7天免邮包退");
        if (stop >= 0)
            caption.truncate(stop);
        // Older Paipai files caption the column 市场价, newer ones 市场价格.
        m_lacksMarketPrice = !caption.contains(u"市场价");
        if (stop >= 0)
            m_stopColumn = m_lacksMarketPrice ? PaipaiStopColumn - 1 : PaipaiStopColumn;
    }
    if (readFailed) {
        fail(rowFailureMessage(m_path, 0, m_device->errorString()), error);
        return false;
    }
    m_columnCount = int(caption.count(Tab)) + 1;
    m_taobao5 = m_format == ShopFormat::Taobao5;

    if (headerOnly) {
        release();
        m_state = State::End;
        return true;
    }
    m_lineStart = headerEnd;
    m_scan = headerEnd;
    return true;
}

// Reads until size bytes are in or the device ends; -1 on a read error.
qint64 ShopCsvReader::readUpTo(char *data, qint64 size)
{
    qint64 have = 0;
    while (have < size) {
        const qint64 got = m_device->read(data + have, size - have);
        if (got < 0)
            return -1;
        if (got == 0) {
            m_atEnd = true;
            break;
        }
        have += got;
    }
    return have;
}

// Appends the characters of the next bytes of the device. The first chunk is read
// whole, as its size decides the line break; later reads take what the device gives.
bool ShopCsvReader::readChunk(bool wholeChunk)
{
    compact();
    char *raw = m_raw.data();
    qsizetype have = m_carry;
    if (wholeChunk) {
        const qint64 got = readUpTo(raw + have, ChunkBytes);
        if (got < 0)
            return false;
        have += qsizetype(got);
    } else {
        const qint64 got = m_device->read(raw + have, ChunkBytes);
        if (got < 0)
            return false;
        m_atEnd = got == 0;
        have += qsizetype(got);
    }

    const qsizetype chars = have / 2;
    const qsizetype old = m_text.size();
    if (old + chars > m_text.capacity())
        m_text.reserve(std::max(old + chars, 2 * m_text.capacity()));
    m_text.resize(old + chars);
    qFromLittleEndian<char16_t>(raw, chars, m_text.data() + old);
    // An odd byte waits for its partner; at the end of the file it is dropped.
    m_carry = have % 2;
    if (m_carry)
        raw[0] = raw[have - 1];
    return true;
}

// Drops the text before the current line, but only when that moves no more than
// it drops, so a line that spans many chunks is not copied again for each one.
void ShopCsvReader::compact()
{
    const qsizetype rest = m_text.size() - m_lineStart;
    if (m_lineStart == 0 || m_lineStart < rest)
        return;
    QChar *data = m_text.data();
    std::memmove(data, data + m_lineStart, size_t(rest) * sizeof(QChar));
    m_text.resize(rest);
    m_scan -= m_lineStart;
    m_lineStart = 0;
}

// The first line break after the current line's start that has an even number of
// double quotes before it, searched on from where the last search stopped.
bool ShopCsvReader::findLineBreak(qsizetype *end, qsizetype *breakLength)
{
    const char16_t *text = reinterpret_cast<const char16_t *>(m_text.constData());
    const qsizetype size = m_text.size();
    qsizetype i = m_scan;
    bool odd = m_oddQuotes;
    // Line breaks inside quotes are counted, so the file's line number of a
    // line's start is known.
    qint64 quoted = m_quotedBreaks;
    const auto found = [&](qsizetype at, qsizetype length) {
        *end = at;
        *breakLength = length;
        m_physicalLine += 1 + quoted;
        m_quotedBreaks = 0;
        return true;
    };

    if (m_lineBreak.size() == 2) {
        for (; (i = skipPlain(text, i, size)) < size; ++i) {
            const char16_t c = text[i];
            if (c == Quote) {
                odd = !odd;
            } else if (c == u'\r' && !odd) {
                if (i + 1 < size) {
                    if (text[i + 1] == u'\n')
                        return found(i, 2);
                } else if (!m_atEnd) {
                    break; // the LF may come with the next chunk
                }
            } else if (c == u'\n' && odd && text[i - 1] == u'\r') {
                ++quoted; // i > 0: an open quote stands before it
            }
        }
    } else {
        const char16_t lineBreak = m_lineBreak.at(0).unicode();
        for (; (i = skipPlain(text, i, size)) < size; ++i) {
            const char16_t c = text[i];
            if (c == Quote) {
                odd = !odd;
            } else if (c == lineBreak) {
                if (!odd)
                    return found(i, 1);
                ++quoted;
            }
        }
    }
    m_scan = i;
    m_oddQuotes = odd;
    m_quotedBreaks = quoted;
    return false;
}

ShopCsvReader::Next ShopCsvReader::next(ShopCsvLine *line, QString *error)
{
    line->startsRecord = false;
    line->values.clear();
    if (m_state == State::Failed) {
        if (error)
            *error = m_failure;
        return Next::Failed;
    }
    if (m_state != State::Reading)
        return Next::End;

    for (;;) {
        qsizetype end = 0;
        qsizetype breakLength = 0;
        if (findLineBreak(&end, &breakLength)) {
            splitLine(QStringView(m_text).mid(m_lineStart, end - m_lineStart), line);
            m_lineStart = end + breakLength;
            m_scan = m_lineStart;
            m_oddQuotes = false;
            return Next::Line;
        }
        if (!m_atEnd) {
            if (!readChunk(false))
                return fail(rowFailureMessage(m_path, m_recordsStarted, m_device->errorString()), error);
            continue;
        }
        if (m_oddQuotes) {
            // The file ends inside a quoted value: its rows would be lost unseen.
            const qint64 record = m_recordsStarted + (nextLineStartsRecord() ? 1 : 0);
            return fail(
                rowFailureMessage(m_path, record, QStringLiteral("第%1行的引号没有结束").arg(openQuoteLine())), error);
        }
        if (m_lineStart < m_text.size()) {
            splitLine(QStringView(m_text).mid(m_lineStart), line);
            m_lineStart = m_text.size();
            m_scan = m_lineStart;
            return Next::Line;
        }
        release();
        m_state = State::End;
        return Next::End;
    }
}

// The file's line (from 1) of the quote that opens the value left open at the
// end of the file: the last quote that makes the count of quotes odd, where a
// doubled quote inside the value ("") opens nothing.
qint64 ShopCsvReader::openQuoteLine() const
{
    const char16_t *text = reinterpret_cast<const char16_t *>(m_text.constData());
    const qsizetype size = m_text.size();
    const bool twoCharacters = m_lineBreak.size() == 2;
    const char16_t lineBreak = m_lineBreak.isEmpty() ? u'\n' : m_lineBreak.at(0).unicode();
    bool odd = false;
    qsizetype closedAt = -2;
    qint64 breaks = 0;
    qint64 opened = 0;
    for (qsizetype i = m_lineStart; i < size; ++i) {
        const char16_t c = text[i];
        if (c == Quote) {
            odd = !odd;
            if (!odd)
                closedAt = i;
            else if (closedAt != i - 1)
                opened = breaks;
        } else if (c == lineBreak && (!twoCharacters || (i + 1 < size && text[i + 1] == u'\n'))) {
            ++breaks;
        }
    }
    return m_physicalLine + opened;
}

// A line continues the current record while that record lacks columns. Every value
// is followed by a TAB outside quotes, except a last one that the line's own text
// closes: the record text gets a TAB appended under the rules below, and a rest
// after the last such TAB is not delivered (none is left: a file that ends
// inside a quoted value fails in next()).
void ShopCsvReader::splitLine(QStringView text, ShopCsvLine *line)
{
    bool closingTab;
    if (m_recordsStarted == 0 || m_column >= m_columnCount) {
        line->startsRecord = true;
        ++m_recordsStarted;
        m_column = 0;
        closingTab = m_taobao5 || (!text.isEmpty() && !text.endsWith(Tab));
    } else {
        // An empty continuation line still yields one empty value.
        closingTab = m_taobao5 || !text.endsWith(Tab);
    }

    bool stopped = false;
    const auto deliver = [&](qsizetype from, qsizetype to) {
        line->values.append(ShopCsvValue { m_column, text.mid(from, to - from) });
        stopped = m_column == m_stopColumn;
        m_column += (m_lacksLightning && m_column == m_warrantyColumn) ? 2 : 1;
    };

    // Splits happen only where the quotes seen are even, so counting from the line's
    // start is counting from the value's start.
    const char16_t *chars = reinterpret_cast<const char16_t *>(text.data());
    const qsizetype size = text.size();
    bool odd = false;
    qsizetype valueStart = 0;
    for (qsizetype i = 0; (i = skipPlain(chars, i, size)) < size; ++i) {
        const char16_t c = chars[i];
        if (c == Quote) {
            odd = !odd;
        } else if (c == Tab && !odd) {
            deliver(valueStart, i);
            if (stopped)
                return; // the columns after the last one read are dropped
            valueStart = i + 1;
        }
    }
    if (closingTab && !odd)
        deliver(valueStart, size);
}

ShopCsvReader::Next ShopCsvReader::fail(const QString &message, QString *error)
{
    release();
    m_state = State::Failed;
    m_failure = message;
    if (error)
        *error = message;
    return Next::Failed;
}

void ShopCsvReader::release()
{
    if (m_device && (m_openedDevice || m_device == m_ownFile.get()))
        m_device->close();
    m_device = nullptr;
    m_openedDevice = false;
    m_ownFile.reset();
    m_text = QString();
    m_raw = QByteArray();
    m_carry = 0;
    m_lineStart = 0;
    m_scan = 0;
    m_oddQuotes = false;
    m_quotedBreaks = 0;
}

void ShopCsvReader::close()
{
    release();
    if (m_state == State::Reading)
        m_state = State::Closed;
}

void ShopCsvReader::reset()
{
    release();
    m_state = State::Closed;
    m_failure.clear();
    m_path.clear();
    m_format = ShopFormat::Taobao4;
    m_columnCount = 1;
    m_lacksLightning = false;
    m_lacksMarketPrice = false;
    m_taobao5 = false;
    m_warrantyColumn = -1;
    m_stopColumn = -1;
    m_lineBreak.clear();
    m_atEnd = false;
    m_recordsStarted = 0;
    m_column = 0;
    m_physicalLine = 1;
    m_quotedBreaks = 0;
}

} // namespace shopcsv
