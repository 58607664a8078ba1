#include "core/config/TextCodec.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace shopcsv {

namespace {

const QByteArray utf8Mark("\xEF\xBB\xBF");

char32_t codeOf(char c)
{
    return uchar(c);
}

char32_t codeOf(QChar c)
{
    return c.unicode();
}

qsizetype findOpen(QByteArrayView text, qsizetype from)
{
    return text.indexOf('<', from);
}

qsizetype findOpen(QStringView text, qsizetype from)
{
    return text.indexOf(QLatin1Char('<'), from);
}

// The charset named by the first <meta ...charset=NAME...> tag of a text,
// as it stands; empty when there is none. Only ASCII counts, so the bytes
// of a file and the characters of a text give the same answer.
template<typename View> QByteArray metaCharset(View text)
{
    const qsizetype size = text.size();
    const auto at = [&](qsizetype i) -> char {
        const char32_t c = codeOf(text[i]);
        return c < 0x80 ? char(c) : '\x80';
    };
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    const auto startsAt = [&](qsizetype i, const char *word) {
        for (; *word; ++word, ++i) {
            if (i >= size || lower(at(i)) != *word)
                return false;
        }
        return true;
    };
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; };
    // From "<" to "<": the search for one character is the fast part.
    for (qsizetype i = findOpen(text, 0); i >= 0 && i + 5 < size; i = findOpen(text, i + 1)) {
        if (!startsAt(i + 1, "meta") || !(isSpace(at(i + 5)) || at(i + 5) == '/'))
            continue;
        qsizetype end = i + 5;
        while (end < size && at(end) != '>')
            ++end;
        for (qsizetype k = i + 5; k < end; ++k) {
            if (!startsAt(k, "charset"))
                continue;
            qsizetype v = k + 7;
            while (v < end && isSpace(at(v)))
                ++v;
            if (v >= end || at(v) != '=')
                continue;
            ++v;
            while (v < end && (isSpace(at(v)) || at(v) == '"' || at(v) == '\''))
                ++v;
            QByteArray name;
            for (; v < end; ++v) {
                const char c = at(v);
                if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
                        || c == '.' || c == ':' || c == '+'))
                    break;
                name += lower(c);
            }
            if (!name.isEmpty())
                return name;
        }
        i = end;
    }
    return QByteArray();
}

// The converter a declared charset stands for: empty for GB18030 (the GB
// family, and any name no converter knows).
QByteArray converterFor(const QByteArray &charset)
{
    static const char *const gbFamily[] = { "gb2312", "gbk", "gb18030", "x-gbk", "cp936", "windows-936", "euc-cn",
        "x-euc-cn", "csgb2312", "chinese", "gb_2312-80", "iso-ir-58" };
    if (charset.isEmpty())
        return QByteArray();
    for (const char *name : gbFamily) {
        if (charset == name)
            return QByteArray();
    }
    // A meta tag naming UTF-16 stands in an ASCII-compatible text: HTML reads it as UTF-8.
    if (charset == "utf8" || charset.startsWith("utf-8") || charset.startsWith("utf-16")
        || charset == "unicode-1-1-utf-8")
        return QByteArrayLiteral("UTF-8");
    if (!QStringDecoder(charset.constData()).isValid())
        return QByteArray();
    return charset;
}

// The text of a byte-order mark, if the bytes start with one.
std::optional<QString> decodeMarked(const QByteArray &bytes)
{
    if (bytes.startsWith(utf8Mark))
        return QString::fromUtf8(bytes.constData() + utf8Mark.size(), bytes.size() - utf8Mark.size());
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(QByteArrayView(bytes).sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(QByteArrayView(bytes).sliced(2));
    return std::nullopt;
}

QString decodeGb18030(const QByteArray &bytes)
{
    thread_local QStringDecoder gb("GB18030");
    gb.resetState();
    return gb.decode(bytes);
}

} // namespace

QString DecodeLocalText(const QByteArray &bytes)
{
    if (std::optional<QString> text = decodeMarked(bytes))
        return *text;
    return decodeGb18030(bytes);
}

QString DecodeHtmlText(const QByteArray &bytes)
{
    if (std::optional<QString> text = decodeMarked(bytes))
        return *text;
    const QByteArray converter = converterFor(metaCharset(QByteArrayView(bytes)));
    if (converter.isEmpty())
        return decodeGb18030(bytes);
    if (converter == "UTF-8")
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(converter.constData());
    return decoder.decode(bytes);
}

namespace {

// The GB18030 bytes of every character of the basic plane but the
// surrogates, 2 or 4 of them, from the converter itself: a table look-up
// instead of tens of instructions a character in the converter.
class Gb18030Table
{
public:
    Gb18030Table()
        : m_bytes(0x10000)
        , m_sizes(0x10000)
    {
        QStringEncoder gb("GB18030", QStringEncoder::Flag::Stateless);
        for (char32_t u = 0x80; u < 0x10000; ++u) {
            if (QChar::isSurrogate(u))
                continue;
            const char16_t c = char16_t(u);
            const QByteArray bytes = gb.encode(QStringView(&c, 1));
            if (gb.hasError() || (bytes.size() != 2 && bytes.size() != 4))
                continue; // left to the converter
            quint32 packed = 0;
            for (const char b : bytes)
                packed = (packed << 8) | uchar(b);
            m_bytes[u] = packed << (8 * (4 - bytes.size()));
            m_sizes[u] = quint8(bytes.size());
        }
    }

    // Writes the bytes of c at to and moves it on; false when the table lacks c.
    bool append(char16_t c, char *&to) const
    {
        const quint8 size = m_sizes[c];
        if (size == 0)
            return false;
        const quint32 packed = m_bytes[c];
        to[0] = char(packed >> 24);
        to[1] = char(packed >> 16);
        if (size == 4) {
            to[2] = char(packed >> 8);
            to[3] = char(packed);
        }
        to += size;
        return true;
    }

private:
    std::vector<quint32> m_bytes;
    std::vector<quint8> m_sizes;
};

} // namespace

QByteArray EncodeLocalText(const QString &text)
{
    // ASCII is written as it is, other characters of the basic plane come
    // from the table; only runs holding surrogates go through the converter.
    // Stateless, so such a run ends as the whole text would: a lone surrogate
    // is replaced the same way.
    static const Gb18030Table table;
    thread_local QStringEncoder gb("GB18030", QStringEncoder::Flag::Stateless);
    const char16_t *chars = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    // Two bytes a character hold most texts; room grows when four-byte
    // sequences need more.
    QByteArray out(2 * size + 8, Qt::Uninitialized);
    char *to = out.data();
    char *limit = to + out.size();
    const auto makeRoom = [&](qsizetype bytes) {
        const qsizetype used = to - out.constData();
        out.resize(std::max(2 * out.size(), used + bytes));
        to = out.data() + used;
        limit = out.data() + out.size();
    };
    qsizetype i = 0;
    while (i < size) {
        if (limit - to < 4)
            makeRoom(4);
        const char16_t c = chars[i];
        if (c < 0x80) {
            *to++ = char(c);
            ++i;
            continue;
        }
        if (table.append(c, to)) {
            ++i;
            continue;
        }
        // A run with surrogates: to the next ASCII character, and a lone
        // high surrogate is judged by the character after it.
        qsizetype end = i;
        while (end < size && chars[end] >= 0x80)
            ++end;
        if (end < size && QChar::isHighSurrogate(chars[end - 1]))
            ++end;
        const QByteArray run = gb.encode(QStringView(chars + i, end - i));
        if (limit - to < run.size())
            makeRoom(run.size());
        std::memcpy(to, run.constData(), size_t(run.size()));
        to += run.size();
        i = end;
    }
    out.truncate(to - out.constData());
    return out;
}

QByteArray EncodeHtmlText(const QString &text)
{
    const QByteArray converter = converterFor(metaCharset(QStringView(text)));
    if (converter.isEmpty())
        return EncodeLocalText(text);
    if (converter == "UTF-8")
        return text.toUtf8();
    QStringEncoder encoder(converter.constData(), QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    // Converters put "?" for a character they lack without a word: only
    // reading the bytes back tells.
    QStringDecoder decoder(converter.constData());
    if (!encoder.hasError() && QString(decoder.decode(bytes)) == text)
        return bytes;
    // The declared charset cannot hold the text: the mark overrides the tag.
    return utf8Mark + text.toUtf8();
}

bool ReadLocalTextFile(const QString &path, QString *text, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const bool html = path.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive)
        || path.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive);
    *text = html ? DecodeHtmlText(bytes) : DecodeLocalText(bytes);
    return true;
}

} // namespace shopcsv
