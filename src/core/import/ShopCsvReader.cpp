#include "core/import/ShopCsvReader.h"

#include "core/import/CsvText.h"

#include <QFile>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <utility>

namespace shopcsv {

namespace {

constexpr char16_t Tab = u'\t';
constexpr char16_t Quote = u'"';

// The position of a caption in the format's file columns, from 0.
int columnOf(ShopFormat format, QStringView caption)
{
    return int(ColumnsOfKind(format, false).indexOf(caption));
}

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

// A file without a byte-order mark is read as UTF-8 only when its first line shows a
// shop file: valid UTF-8 that is a version line or a caption line with a title column.
bool isUnmarkedUtf8(QByteArrayView start)
{
    qsizetype end = 0;
    while (end < start.size() && start[end] != '\r' && start[end] != '\n')
        ++end;
    const QByteArrayView line = start.first(end);
    if (!line.isValidUtf8())
        return false;
    const QString text = QString::fromUtf8(line);
    if (text.contains(u"version"))
        return true;
    for (const ShopFormat format : ShopFormats()) {
        const QStringView marker = FormatInfo(format).captionMarker;
        if (!marker.isEmpty() && text.contains(marker))
            return true;
    }
    return false;
}

// A Windows of another language writes the caption line through its own code page,
// so only the English key line is sure. It names the columns just as well.
bool isTaobao5KeyLine(QStringView line)
{
    // Its first three keys (title, cid, seller_cids) tell it.
    const QList<KeyCaption> &keys = Taobao5KeyLine();
    QString start;
    for (qsizetype i = 0; i < 3; ++i)
        start += (i > 0 ? QStringView(u"\t") : QStringView()) + keys.at(i).key;
    return line == start || line.startsWith(QString(start + QLatin1Char(Tab)));
}

QString captionsOfKeys(QStringView keyLine)
{
    QStringList captions;
    for (const QStringView key : keyLine.split(Tab)) {
        const QList<KeyCaption> &keys = Taobao5KeyLine();
        const auto known
            = std::find_if(keys.cbegin(), keys.cend(), [key](const KeyCaption &pair) { return pair.key == key; });
        captions << (known != keys.cend() ? known->caption : key).toString();
    }
    return captions.join(Tab);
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
    return FormatInfo(format).programName.toString();
}

std::optional<ShopFormat> DetectShopFormat(QIODevice &device)
{
    return ShopCsvReader::detectFormat(device);
}

std::optional<ShopFormat> ShopCsvReader::detectFormat(QIODevice &device)
{
    ShopCsvReader reader;
    reader.m_device = &device;
    if (!device.isOpen()) {
        reader.m_openedDevice = device.open(QIODevice::ReadOnly);
        if (!reader.m_openedDevice)
            return std::nullopt;
    }
    reader.m_state = State::Reading;
    if (!device.isReadable() || !reader.readFirstChunk(ShopFormat::Youa, nullptr))
        return std::nullopt;
    const QString &text = reader.m_text;
    std::optional<ShopFormat> found;
    qsizetype foundAt = text.size();
    for (const ShopFormat format : ShopFormats()) {
        const ShopFormatInfo &info = FormatInfo(format);
        if (info.importName.isEmpty() || info.captionMarker.isEmpty())
            continue;
        const qsizetype at = text.indexOf(info.captionMarker);
        if (at >= 0 && at < foundAt) {
            found = format;
            foundAt = at;
        }
    }
    if (found)
        return found;
    // Captions garbled by a Windows of another language: the key line still tells.
    for (const QStringView line : QStringView(text).split(u'\n')) {
        if (isTaobao5KeyLine(line.trimmed()))
            return ShopFormat::Taobao4;
    }
    return std::nullopt;
}

bool ShopCsvReader::open(const QString &path, ShopFormat format, QString *error)
{
    reset();
    m_format = format;
    m_path = path;
    m_ownFile = std::make_unique<QFile>(path);
    if (!m_ownFile->open(QIODevice::ReadOnly)) {
        fail(openFailureMessage(path, m_ownFile->errorString()), error);
        return false;
    }
    m_device = m_ownFile.get();
    return start(error);
}

bool ShopCsvReader::open(QIODevice *device, const QString &pathForMessages, ShopFormat format, QString *error)
{
    reset();
    m_format = format;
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
    return start(error);
}

bool ShopCsvReader::start(QString *error)
{
    m_state = State::Reading;
    return readFirstChunk(m_format, error) && readHeader(error);
}

// The byte-order mark chooses the encoding; the first chunk after it is read whole.
bool ShopCsvReader::readFirstChunk(ShopFormat format, QString *error)
{
    m_raw.resize(ChunkBytes + 3);
    char *raw = m_raw.data();
    qint64 have = readUpTo(raw, 2);
    if (have == 2 && uchar(raw[0]) == 0xEF && uchar(raw[1]) == 0xBB) {
        const qint64 third = readUpTo(raw + 2, 1);
        have = third < 0 ? third : have + third;
    }
    if (have < 0) {
        fail(openFailureMessage(m_path, m_device->errorString()), error);
        return false;
    }
    const auto startsWith = [&](std::initializer_list<uchar> mark) {
        return have >= qint64(mark.size()) && std::equal(mark.begin(), mark.end(), reinterpret_cast<uchar *>(raw));
    };
    qsizetype markSize = 0;
    if (startsWith({ 0xFF, 0xFE })) {
        m_encoding = Encoding::Utf16LE;
        markSize = 2;
    } else if (startsWith({ 0xFE, 0xFF })) {
        m_encoding = Encoding::Utf16BE;
        markSize = 2;
    } else {
        m_encoding = Encoding::Utf8;
        markSize = startsWith({ 0xEF, 0xBB, 0xBF }) ? 3 : 0;
    }
    // Bytes after the mark, or all of them without one, are the start of the text.
    const qsizetype kept = qsizetype(have) - markSize;
    std::memmove(raw, raw + markSize, size_t(kept));
    const qint64 got = readUpTo(raw + kept, ChunkBytes);
    if (got < 0) {
        fail(rowFailureMessage(m_path, 0, m_device->errorString()), error);
        return false;
    }
    const qsizetype bytes = kept + qsizetype(got);

    if (markSize == 0 && !isUnmarkedUtf8(QByteArrayView(raw, bytes))) {
        fail(unrecognisedMessage(m_path, format), error);
        return false;
    }
    m_text.reserve(ChunkBytes);
    decode(bytes);
    return true;
}

// The header lines, cut by a plain search. The reader reads on while a header
// line runs past the text it holds (a caption line of many long captions). A
// line whose break is missing runs to the end of the file, and the file holds
// no data.
class ShopCsvReader::HeaderLines
{
public:
    explicit HeaderLines(ShopCsvReader &reader)
        : m_reader(reader)
    { }

    bool readOn()
    {
        if (m_reader.m_atEnd)
            return false;
        readFailed = !m_reader.readChunk();
        return !readFailed;
    }

    QString take()
    {
        if (headerOnly)
            return {};
        const QString &text = m_reader.m_text;
        const QString &lineBreak = m_reader.m_lineBreak;
        qsizetype at = -1;
        for (qsizetype from = end; !lineBreak.isEmpty();) {
            at = text.indexOf(lineBreak, from);
            if (at >= 0)
                break;
            from = std::max(end, text.size() - lineBreak.size() + 1);
            if (!readOn())
                break;
        }
        const qsizetype from = end;
        if (at < 0) {
            headerOnly = true;
            end = text.size();
            return text.mid(from);
        }
        end = at + lineBreak.size();
        ++m_reader.m_physicalLine;
        return text.mid(from, at - from);
    }

    qsizetype end = 0;
    bool headerOnly = false;
    bool readFailed = false;

private:
    ShopCsvReader &m_reader;
};

bool ShopCsvReader::readHeader(QString *error)
{
    // The header comes from the first chunk, read on while its first line runs past it.
    HeaderLines lines(*this);
    for (qsizetype searched = 0;;) {
        const QStringView unread = QStringView(m_text).mid(searched);
        if (unread.contains(u'\r') || unread.contains(u'\n'))
            break;
        searched = m_text.size();
        if (!lines.readOn())
            break;
    }
    m_lineBreak = ChooseLineBreak(m_text);

    QString caption = lines.take();
    if (isTaobao(m_format) && !readTaobaoCaptions(lines, caption, error))
        return false;
    if (m_format == ShopFormat::Paipai && !readPaipaiCaptions(caption, error))
        return false;
    if (lines.readFailed) {
        fail(rowFailureMessage(m_path, 0, m_device->errorString()), error);
        return false;
    }
    m_columnCount = int(caption.count(Tab)) + 1;
    m_taobao5 = m_format == ShopFormat::Taobao5;

    if (lines.headerOnly) {
        release();
        m_state = State::End;
        return true;
    }
    m_lineStart = lines.end;
    m_scan = lines.end;
    return true;
}

// A Taobao file: a version line makes it Taobao 5, with its key line before
// the captions; the columns after the stop caption are not read.
bool ShopCsvReader::readTaobaoCaptions(HeaderLines &lines, QString &caption, QString *error)
{
    if (caption.contains(u"version")) {
        m_format = ShopFormat::Taobao5;
        const QString keys = lines.take();
        caption = lines.take();
        if (!caption.contains(FormatInfo(m_format).captionMarker) && isTaobao5KeyLine(keys))
            caption = captionsOfKeys(keys);
    } else {
        m_lacksLightning = !caption.contains(u"闪电发货");
    }
    if (!caption.contains(FormatInfo(m_format).captionMarker)) {
        fail(notTaobaoMessage(m_path), error);
        return false;
    }
    if (m_format == ShopFormat::Taobao5) {
        const QStringView stopCaption = FormatInfo(m_format).stopCaption;
        const qsizetype stop = caption.indexOf(stopCaption);
        if (stop >= 0) {
            caption.truncate(stop);
            m_stopColumn = columnOf(m_format, stopCaption);
        }
    }
    m_warrantyColumn = columnOf(m_format, u"保修");
    return true;
}

bool ShopCsvReader::readPaipaiCaptions(QString &caption, QString *error)
{
    if (!caption.contains(FormatInfo(m_format).captionMarker)) {
        fail(notPaipaiMessage(m_path), error);
        return false;
    }
    const QStringView stopCaption = FormatInfo(m_format).stopCaption;
    const qsizetype stop = caption.indexOf(stopCaption);
    if (stop >= 0)
        caption.truncate(stop);
    // Older Paipai files caption the column 市场价, newer ones 市场价格.
    m_lacksMarketPrice = !caption.contains(u"市场价");
    if (stop >= 0)
        m_stopColumn = columnOf(m_format, stopCaption) - (m_lacksMarketPrice ? 1 : 0);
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

// Appends the characters of the next bytes that the device gives.
bool ShopCsvReader::readChunk()
{
    compact();
    const qint64 got = m_device->read(m_raw.data() + m_carry, ChunkBytes);
    if (got < 0)
        return false;
    m_atEnd = got == 0;
    decode(m_carry + qsizetype(got));
    return true;
}

// Decodes the first bytes of the raw buffer onto the end of the text.
void ShopCsvReader::decode(qsizetype bytes)
{
    char *raw = m_raw.data();
    const qsizetype old = m_text.size();
    const qsizetype room = m_encoding == Encoding::Utf8 ? m_utf8.requiredSpace(bytes) : bytes / 2;
    if (old + room > m_text.capacity())
        m_text.reserve(std::max(old + room, 2 * m_text.capacity()));
    m_text.resize(old + room);
    if (m_encoding == Encoding::Utf8) {
        const QChar *end = m_utf8.appendToBuffer(m_text.data() + old, QByteArrayView(raw, bytes));
        m_text.truncate(end - m_text.constData());
        return;
    }
    if (m_encoding == Encoding::Utf16LE)
        qFromLittleEndian<char16_t>(raw, room, m_text.data() + old);
    else
        qFromBigEndian<char16_t>(raw, room, m_text.data() + old);
    // An odd byte waits for its partner; at the end of the file it is dropped.
    m_carry = bytes % 2;
    if (m_carry)
        raw[0] = raw[bytes - 1];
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
            if (!readChunk())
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
    m_encoding = Encoding::Utf16LE;
    m_utf8 = QStringDecoder(QStringDecoder::Utf8);
    m_atEnd = false;
    m_recordsStarted = 0;
    m_column = 0;
    m_physicalLine = 1;
    m_quotedBreaks = 0;
}

} // namespace shopcsv
