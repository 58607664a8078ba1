#include "config/TextCodec.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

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

QByteArray EncodeLocalText(const QString &text)
{
    // GB18030 writes ASCII as it is: only the runs of other characters go
    // through the converter, which costs tens of instructions a character
    // (descriptions are mostly HTML). Stateless, so each run ends as the
    // whole text would: a lone surrogate is replaced the same way.
    thread_local QStringEncoder gb("GB18030", QStringEncoder::Flag::Stateless);
    const char16_t *chars = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    QByteArray out;
    out.reserve(size + size / 4);
    qsizetype i = 0;
    while (i < size) {
        qsizetype end = i;
        while (end < size && chars[end] < 0x80)
            ++end;
        if (end > i) {
            const qsizetype at = out.size();
            out.resize(at + (end - i));
            char *to = out.data() + at;
            for (qsizetype k = i; k < end; ++k)
                *to++ = char(chars[k]);
            i = end;
        }
        while (end < size && chars[end] >= 0x80)
            ++end;
        // A lone high surrogate is judged by the character after it.
        if (end > i && end < size && QChar::isHighSurrogate(chars[end - 1]))
            ++end;
        if (end > i) {
            gb.resetState();
            out += gb.encode(QStringView(chars + i, end - i));
            i = end;
        }
    }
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
