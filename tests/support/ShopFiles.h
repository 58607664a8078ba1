#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace shopcsv::test {

// The caption lines of the shop files, written out here on purpose rather
// than taken from the store's column lists, so a slip in those lists shows.
const QStringList &Taobao4Captions();
const QStringList &Taobao5Keys();
const QStringList &Taobao5Captions();
const QStringList &PaipaiCaptions();

// Values by caption; a caption without a value gives an empty one.
using ShopValues = QHash<QString, QString>;

// One line of values in the order of captions, joined by TAB. An empty last
// value is written "", as the shop programs do, so the line stays whole.
QString ShopLine(const QStringList &captions, const ShopValues &values);

// Whole files (as text; write them with Utf16File), one line per record, each
// ended by CR LF. Taobao 5 files carry their version and key lines.
QString Taobao4File(const QList<ShopValues> &records, const QStringList &captions = Taobao4Captions());
QString Taobao5File(const QList<ShopValues> &records);
QString PaipaiFile(const QList<ShopValues> &records, const QStringList &captions = PaipaiCaptions());

} // namespace shopcsv::test
