#pragma once

#include <QByteArray>
#include <QString>

namespace shopcsv {

// Text files exchanged with the Windows programs (description .htm files,
// settings.ini): written in GB18030, which reads as GBK there and loses no
// character. Reading follows what the bytes declare, never a guess: a UTF-8
// or UTF-16 byte-order mark, else GB18030. (Many GB18030 texts are valid
// UTF-8 too: 图片 would read as ͼƬ.)
QString DecodeLocalText(const QByteArray &bytes);
QByteArray EncodeLocalText(const QString &text);

// The same for a .htm text, which may also name its charset in its own
// <meta> tag; the GB family (gb2312, gbk ...) and unknown names read as
// GB18030. A text written here reads back unchanged: it is written in the
// charset it declares, or as UTF-8 with its mark when that charset cannot
// hold every character.
QString DecodeHtmlText(const QByteArray &bytes);
QByteArray EncodeHtmlText(const QString &text);

// Reads a whole text file by the rules above (the .htm rule for names ending
// in .htm or .html). False when it cannot be opened or read.
bool ReadLocalTextFile(const QString &path, QString *text, QString *error = nullptr);

} // namespace shopcsv
