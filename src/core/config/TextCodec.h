#pragma once

#include <QByteArray>
#include <QString>

namespace shopcsv {

// Text files exchanged with the Windows programs (description .htm files,
// settings.ini): written in GB18030, which reads as GBK there and loses no
// character; read as UTF-8 when they carry its byte-order mark or are valid
// UTF-8, else as GB18030.
QString DecodeLocalText(const QByteArray &bytes);
QByteArray EncodeLocalText(const QString &text);

// Reads a whole text file by the rule above. False when it cannot be opened or read.
bool ReadLocalTextFile(const QString &path, QString *text, QString *error = nullptr);

} // namespace shopcsv
