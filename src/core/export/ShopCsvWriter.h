#pragma once

#include "core/store/ShopFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class QIODevice;

namespace shopcsv {

class ExportColumnRules;

// Writes shop CSV text onto a device as the assistant programs read it:
// UTF-16LE, TAB between cells, CR LF after every record. Text columns (by the
// type of the format's table) are quoted, number columns plain; a column with
// an export rule goes through the rule. Each record reaches the device in one
// write call. Failures are reported with the path and the system's reason.
class ShopCsvWriter
{
public:
    ShopCsvWriter(QIODevice &device, const QString &pathForMessages, ShopFormat format, const QStringList &columns,
        ExportColumnRules &rules);

    // The byte-order mark and the header: for Taobao 5 the version and key
    // lines, then the captions.
    bool writeHeader(QString *error);
    // One record: the stored values in column order.
    bool writeRecord(const std::vector<QVariant> &values, QString *error);

private:
    bool write(const QByteArray &prefix, const QString &text, QString *error);

    QIODevice &m_device;
    QString m_path;
    ShopFormat m_format;
    QStringList m_columns;
    ExportColumnRules &m_rules;
    std::vector<bool> m_text;
    std::vector<bool> m_hasRule;
    QString m_line;
    QString m_cell;
    QByteArray m_buffer;
};

// The reason of a failed write. Qt keeps none for a write that stopped part
// way (on a full disk): then the system's error of that write is it.
QString WriteFailureReason(const QIODevice &device, int systemError);
// "写入文件失败！" with the file and the reason.
QString WriteFailedMessage(const QString &path, const QString &reason);

// The English keys of the Taobao 5 key line, in file order.
const QStringList &Taobao5ColumnKeys();

} // namespace shopcsv
