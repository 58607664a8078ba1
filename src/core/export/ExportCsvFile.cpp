#include "export/ExportCsvFile.h"

#include "config/PathUtils.h"
#include "config/ProgressSink.h"
#include "content/PictureCopier.h"
#include "export/ExportColumnRules.h"
#include "store/FormatCopies.h"
#include "store/IdList.h"
#include "store/ItemOperations.h"
#include "store/Schema.h"
#include "store/ShopFormatInfo.h"
#include "store/StoreError.h"
#include "store/TDm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QSysInfo>

#include <memory>
#include <vector>

namespace shopcsv {

namespace {

const QString crlf = QStringLiteral("\r\n");

QString noDataText()
{
    return QStringLiteral("没有数据可以导出，请重新选择！");
}

bool appends(const ExportFileRequest &request)
{
    const bool merge = request.choice == ExistingFileChoice::Merge || request.choice == ExistingFileChoice::MergeAll;
    // A file that has gone since the question is written anew, header and all.
    return merge && request.fileExists && QFileInfo::exists(request.filePath);
}

// Whether the cells of each column are text (quoted) or numbers (plain), by
// the declared type of the column in the table that is read.
std::vector<bool> textColumns(ShopFormat format, const QStringList &columns)
{
    std::vector<bool> text(size_t(columns.size()), true);
    const TableSchema *schema = FindTableSchema(TableNameOfKind(format));
    if (!schema)
        return text;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        for (const ColumnDef &def : schema->columns) {
            if (def.name.compare(columns.at(i), Qt::CaseInsensitive) == 0) {
                text[size_t(i)] = def.type == ColumnType::Text || def.type == ColumnType::Memo;
                break;
            }
        }
    }
    return text;
}

// A decimal text without trailing fractional zeros: 12.50 -> 12.5, 8.00 -> 8.
QString withoutTrailingZeros(QString text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!(c.isDigit() || c == QLatin1Char('.') || (i == 0 && c == QLatin1Char('-'))))
            return text;
    }
    qsizetype end = text.size();
    while (end > dot + 1 && text.at(end - 1) == QLatin1Char('0'))
        --end;
    if (end == dot + 1)
        --end;
    text.truncate(end);
    return text;
}

// The plain text of a number: integers as digits, decimals without grouping,
// exponent or trailing zeros; nothing for NULL or for text that is no number.
void appendNumber(QString &line, const QVariant &value)
{
    if (value.isNull())
        return;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        line += QString::number(value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        line += QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
        return;
    case QMetaType::Bool:
        line += value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
        return;
    default:
        break;
    }
    // Text in a number column (a store filled before numbers were checked):
    // a number is written as one, anything else leaves the cell empty.
    const QString text = value.toString().trimmed();
    bool digits = false;
    bool point = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 0x80)
            digits = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else if (!(i == 0 && c == QLatin1Char('-')))
            return;
    }
    if (digits)
        line += withoutTrailingZeros(text);
}

// The whole file or the records of one line, as UTF-16LE code units, each
// handed to the file in one write call.
class LineWriter
{
public:
    explicit LineWriter(QFileDevice &file)
        : m_file(file)
    { }

    bool write(const QByteArray &prefix, const QString &text, QString *error)
    {
        const char *data = nullptr;
        qint64 size = 0;
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            if (prefix.isEmpty()) {
                data = reinterpret_cast<const char *>(text.utf16());
                size = text.size() * qint64(sizeof(char16_t));
            }
        }
        if (!data) {
            QStringEncoder utf16le(QStringEncoder::Utf16LE);
            m_buffer = prefix + QByteArray(utf16le.encode(text));
            data = m_buffer.constData();
            size = m_buffer.size();
        }
        const qint64 written = m_file.write(data, size);
        m_buffer.clear();
        if (written < 0) {
            *error = QStringLiteral("写入文件失败！");
            return false;
        }
        if (written != size) {
            *error = QStringLiteral("写入文件大小不符！");
            return false;
        }
        return true;
    }

private:
    QFileDevice &m_file;
    QByteArray m_buffer;
};

// The statement text after the column list: the table and the conditions.
QString fromAndWhere(const TDm &dm, ShopFormat format, qint64 categoryId, int range)
{
    QString text = QStringLiteral(" from ") + TableNameOfKind(format) + QStringLiteral("  where 1= 1");
    if (categoryId != 0)
        text += QStringLiteral("\n and cID= ") + QString::number(categoryId);
    if (range == 1)
        text += QStringLiteral("\n and ") + dm.dialect().isTrue(QStringLiteral("选择"));
    return text;
}

// Fills the staging table with the Taobao rows to export. All categories
// stage every category that has Taobao rows.
bool fillStaging(TDm &dm, qint64 categoryId, QString *error)
{
    QString idList;
    QString stale = QStringLiteral("Delete From BabyNewData");
    if (categoryId != 0) {
        idList = QString::number(categoryId);
        stale += QStringLiteral(" where cID in (") + idList + QLatin1Char(')');
    } else {
        QSqlQuery ids = dm.AdqExec();
        if (!ids.exec(QStringLiteral("select distinct cID from BabyData where cID is not null"))) {
            *error = TDm::errorText(ids.lastError());
            return false;
        }
        QList<qint64> all;
        while (ids.next())
            all.append(ids.value(0).toLongLong());
        idList = JoinIds(all);
    }
    // A Taobao 5 import that failed may have left rows of these categories behind.
    if (!dm.exec(stale, error))
        return false;
    if (idList.isEmpty())
        return true;
    return CopyBabyDataToStaging(dm, idList, error);
}

// Steps 1 and 2: the format's table holds the category's items afterwards.
bool prepareRows(TDm &dm, const ExportFileRequest &request, bool *staged, QString *error)
{
    try {
        if (request.categoryId == 0) {
            // All categories: each one that lacks the format's rows gets them first.
            const QString lacking = CategoriesLackingItems(dm, request.format);
            if (!lacking.isEmpty() && !CopyFromCommonTable(dm, request.format, lacking, error))
                return false;
        } else if (!CategoryHasItems(dm, request.format, request.categoryId)
            && !CopyFromCommonTable(dm, request.format, QString::number(request.categoryId), error)) {
            return false;
        }
    } catch (const StoreError &e) {
        *error = e.message();
        return false;
    }
    if (request.format != ShopFormat::Taobao5)
        return true;
    *staged = true;
    return fillStaging(dm, request.categoryId, error);
}

class CsvWriterRun
{
public:
    CsvWriterRun(TDm &dm, const ExportFileRequest &request, ProgressSink *progress, PictureCopier *copier)
        : m_dm(dm)
        , m_request(request)
        , m_progress(progress)
        , m_copier(copier)
    { }

    bool run(QString *error)
    {
        bool staged = false;
        bool ok = prepareRows(m_dm, m_request, &staged, error) && write(error);
        if (staged) {
            QString clearError;
            if (!ClearStaging(m_dm, &clearError) && ok) {
                *error = clearError;
                ok = false;
            }
        }
        // Only a run that succeeded as a whole replaces the target.
        if (ok && m_saveFile && !m_saveFile->commit()) {
            *error = QStringLiteral("写入文件失败！");
            ok = false;
        }
        if (m_plainFile) {
            m_plainFile->close();
            if (!ok && m_newFile)
                m_plainFile->remove();
        }
        return ok;
    }

private:
    bool makeFolder(QString *error)
    {
        const QString path = m_request.filePath;
        const qsizetype cut = std::max(path.lastIndexOf(PathSeparator()), path.lastIndexOf(QLatin1Char('/')));
        if (cut < 0 || !QDir().mkpath(cut == 0 ? path.left(1) : path.left(cut))) {
            *error = QStringLiteral("创建目录失败");
            return false;
        }
        return true;
    }

    // Append mode: the existing file. Create mode: a new file is written in
    // place and removed when the run fails; an existing one is replaced by a
    // temporary file beside it (synced to the disk) only when the run succeeds.
    QFileDevice *open(QString *error)
    {
        QFileDevice *file = nullptr;
        bool opened = false;
        if (appends(m_request)) {
            m_plainFile = std::make_unique<QFile>(m_request.filePath);
            opened = m_plainFile->open(QIODevice::WriteOnly | QIODevice::Append);
            file = m_plainFile.get();
        } else {
            m_create = true;
            if (!QFileInfo::exists(m_request.filePath)) {
                m_plainFile = std::make_unique<QFile>(m_request.filePath);
                m_newFile = m_plainFile->open(QIODevice::WriteOnly | QIODevice::NewOnly);
                opened = m_newFile;
                file = m_plainFile.get();
            }
            if (!opened) {
                m_plainFile.reset();
                m_saveFile = std::make_unique<QSaveFile>(m_request.filePath);
                opened = m_saveFile->open(QIODevice::WriteOnly);
                file = m_saveFile.get();
            }
        }
        if (!opened) {
            *error = QStringLiteral("打开写入文件失败！");
            return nullptr;
        }
        return file;
    }

    QString headerText(const QStringList &columns) const
    {
        QString text;
        if (m_request.format == ShopFormat::Taobao5) {
            text += QStringLiteral("version 1.00\n");
            text += Taobao5ColumnKeys().join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
        QStringList captions = columns;
        for (QString &caption : captions) {
            if (caption == QStringLiteral("用户输入名值对"))
                caption = QStringLiteral("用户输入名-值对");
        }
        text += captions.join(QLatin1Char('\t')) + crlf;
        return text;
    }

    ExportRuleInputs ruleInputs() const
    {
        ExportRuleInputs inputs;
        inputs.format = m_request.format;
        inputs.exportPictures = m_request.exportPictures;
        inputs.descriptionFiles = m_request.descriptionFiles;
        inputs.pictureStoreFolder = m_request.pictureStoreFolder;
        inputs.targetFolder = m_request.exportPictures ? m_request.targetFolder : QString();
        // Without a picture folder the description files go beside the CSV
        // file, into the folder named like it.
        if (inputs.targetFolder.isEmpty())
            inputs.descriptionFolder = FolderNamedLikeFile(m_request.filePath);
        return inputs;
    }

    bool write(QString *error)
    {
        if (!makeFolder(error))
            return false;

        const ShopFormat format = m_request.format;
        const QString tail = fromAndWhere(m_dm, format, m_request.categoryId, m_request.range);
        qint64 total = 0;
        try {
            total = m_dm.scalar(QStringLiteral("select count(*)") + tail).toLongLong();
        } catch (const StoreError &e) {
            *error = e.message();
            return false;
        }
        QSqlQuery query = m_dm.AdqExec();
        if (!query.exec(SelectListOfKind(format, true) + tail)) {
            *error = TDm::errorText(query.lastError());
            return false;
        }
        if (total == 0 || !query.next()) {
            *error = noDataText();
            return false;
        }

        QFileDevice *file = open(error);
        if (!file)
            return false;
        LineWriter writer(*file);
        if (m_progress) {
            m_progress->setPosition(0);
            m_progress->setMaximum(total);
        }

        const QStringList columns = ColumnsOfKind(format, true);
        if (m_create) {
            if (!writer.write(QByteArray("\xFF\xFE", 2), headerText(columns), error))
                return false;
        }

        const std::vector<bool> text = textColumns(format, columns);
        const int count = int(columns.size());
        ExportColumnRules rules(ruleInputs(), columns, m_copier);
        std::vector<bool> hasRule(static_cast<size_t>(count), false);
        for (int c = 0; c < count; ++c)
            hasRule[size_t(c)] = rules.rule(c) != ExportColumnRule::None;

        QString line;
        QString cell;
        qint64 done = 0;
        const QString totalText = QString::number(total);
        do {
            line.resize(0);
            for (int c = 0; c < count; ++c) {
                const QVariant value = query.value(c);
                QString stored;
                if (text[size_t(c)] || hasRule[size_t(c)])
                    stored = value.toString();
                if (!hasRule[size_t(c)]) {
                    if (text[size_t(c)])
                        line += QLatin1Char('"') + stored + QLatin1Char('"');
                    else
                        appendNumber(line, value);
                } else {
                    cell.resize(0);
                    if (text[size_t(c)])
                        cell += QLatin1Char('"') + stored + QLatin1Char('"');
                    else
                        appendNumber(cell, value);
                    if (!rules.apply(c, stored, &cell, error))
                        return false;
                    line += cell;
                }
                line += c + 1 < count ? QStringView(u"\t") : QStringView(u"\r\n");
            }
            if (!writer.write(QByteArray(), line, error))
                return false;
            ++done;
            if (m_progress) {
                m_progress->setPosition(done);
                m_progress->setText(
                    QStringLiteral("当前/总数：") + QString::number(done) + QLatin1Char('/') + totalText);
            }
        } while (query.next());
        if (query.lastError().isValid()) {
            *error = TDm::errorText(query.lastError());
            return false;
        }
        if (m_plainFile && !m_plainFile->flush()) {
            *error = QStringLiteral("写入文件失败！");
            return false;
        }
        return true;
    }

    TDm &m_dm;
    const ExportFileRequest &m_request;
    ProgressSink *m_progress;
    PictureCopier *m_copier;
    bool m_create = false;
    bool m_newFile = false;
    std::unique_ptr<QSaveFile> m_saveFile;
    std::unique_ptr<QFile> m_plainFile;
};

} // namespace

const QStringList &Taobao5ColumnKeys()
{
    static const QStringList keys = QStringLiteral(
        "title,cid,seller_cids,stuff_status,location_state,location_city,item_type,price,auction_increment,num,"
        "valid_thru,freight_payer,post_fee,ems_fee,express_fee,has_invoice,has_warranty,approve_status,has_showcase,"
        "list_time,description,cateProps,postage_id,has_discount,modified,upload_fail_msg,picture_status,"
        "auction_point,picture,video,skuProps,inputPids,inputValues,outer_id,propAlias,auto_fill,num_id,local_cid,"
        "navigation_type,user_name,syncStatus,is_lighting_consigment,is_xinpin,foodparame")
                                        .split(QLatin1Char(','));
    return keys;
}

QString FolderNamedLikeFile(const QString &filePath)
{
    QString path = filePath;
    const qsizetype cut = std::max(path.lastIndexOf(PathSeparator()), path.lastIndexOf(QLatin1Char('/')));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // Only the file name loses its extension: a dot in a folder name stays.
    if (dot > cut)
        path.truncate(dot);
    return path;
}

bool ExportCsvFile(
    TDm &dm, const ExportFileRequest &request, ProgressSink *progress, QString *error, PictureCopier *copier)
{
    QString ignored;
    if (!error)
        error = &ignored;
    error->clear();
    CsvWriterRun run(dm, request, progress, copier);
    const bool ok = run.run(error);
    if (ok)
        error->clear();
    return ok;
}

} // namespace shopcsv
