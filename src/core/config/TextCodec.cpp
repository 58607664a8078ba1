#include "config/TextCodec.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <vector>

namespace shopcsv {

QString DecodeLocalText(const QByteArray &bytes)
{
    static const QByteArray utf8Bom("\xEF\xBB\xBF");
    if (bytes.startsWith(utf8Bom))
        return QString::fromUtf8(bytes.constData() + utf8Bom.size(), bytes.size() - utf8Bom.size());

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError())
        return asUtf8;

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

    // Appends the bytes of c; false when the table lacks it.
    bool append(char16_t c, char *&to) const
    {
        const quint8 size = m_sizes[c];
        if (size == 0)
            return false;
        const quint32 packed = m_bytes[c];
        for (quint8 k = 0; k < size; ++k)
            *to++ = char(packed >> (24 - 8 * k));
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
    QByteArray out;
    out.resize(size + size / 2);
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < size) {
        qsizetype end = i;
        while (end < size && chars[end] < 0x80)
            ++end;
        // Room for the ASCII run and the most the next character can take.
        if (out.size() < used + (end - i) + 4)
            out.resize(std::max(2 * out.size(), used + (end - i) + 4));
        char *to = out.data() + used;
        for (; i < end; ++i)
            *to++ = char(chars[i]);
        used = to - out.constData();
        while (end < size && chars[end] >= 0x80) {
            if (out.size() < used + 4)
                out.resize(2 * out.size() + 4);
            to = out.data() + used;
            if (!table.append(chars[end], to))
                break;
            used = to - out.constData();
            ++end;
        }
        i = end;
        if (end < size && chars[end] >= 0x80) {
            // A run with surrogates: to the next ASCII character, and a lone
            // high surrogate is judged by the character after it.
            while (end < size && chars[end] >= 0x80)
                ++end;
            if (end < size && QChar::isHighSurrogate(chars[end - 1]))
                ++end;
            out.truncate(used);
            out += gb.encode(QStringView(chars + i, end - i));
            used = out.size();
            i = end;
        }
    }
    out.truncate(used);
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
