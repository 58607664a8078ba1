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
    thread_local QStringEncoder gb("GB18030");
    gb.resetState();
    return gb.encode(text);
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
