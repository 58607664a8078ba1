#include "config/TextCodec.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <vector>

namespace shopcsv {

namespace {

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF). Stops at the first fault: a GB18030 text fails
// within its first non-ASCII character, without being decoded twice.
bool isValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const unsigned char *const end = p + bytes.size();
    while (p != end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (end - p < length || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i < length; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        }
        p += length;
    }
    return true;
}

} // namespace

QString DecodeLocalText(const QByteArray &bytes)
{
    static const QByteArray utf8Bom("\xEF\xBB\xBF");
    if (bytes.startsWith(utf8Bom))
        return QString::fromUtf8(bytes.constData() + utf8Bom.size(), bytes.size() - utf8Bom.size());

    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);

    thread_local QStringDecoder gb("GB18030");
    gb.resetState();
    return gb.decode(bytes);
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
    *text = DecodeLocalText(bytes);
    return true;
}

} // namespace shopcsv
