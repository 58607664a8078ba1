#include "core/export/ExportCsvFile.h"

#include "core/config/FaultPoint.h"
#include "core/config/Messages.h"
#include "core/config/PathUtils.h"
#include "core/config/ProgressSink.h"
#include "core/content/PictureCopier.h"
#include "core/export/ExportColumnRules.h"
#include "core/store/ExportRows.h"
#include "core/store/FormatCopies.h"
#include "core/store/IdList.h"
#include "core/store/ItemOperations.h"
#include "core/store/Schema.h"
#include "core/store/ShopFormat.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringEncoder>
#include <QSysInfo>

#include <cerrno>
#include <memory>
#include <optional>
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

// The reason of a failed write. Qt keeps none for a write that stopped part
// way (on a full disk): then the system's error of that write is it.
QString writeReason(const QFileDevice &file, int systemError)
{
    const QString text = file.errorString();
    if (text != QBuffer().errorString() || systemError == 0)
        return text;
    return qt_error_string(systemError);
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
        errno = 0;
        const qint64 written = m_file.write(data, size);
        const int systemError = errno;
        m_buffer.clear();
        if (written < 0) {
            *error = QStringLiteral("写入文件失败！") + crlf
                + PathAndReason(m_file.fileName(), writeReason(m_file, systemError));
            return false;
        }
        if (written != size) {
            *error = QStringLiteral("写入文件大小不符！") + crlf
                + PathAndReason(m_file.fileName(), writeReason(m_file, systemError));
            return false;
        }
        return true;
    }

private:
    QFileDevice &m_file;
    QByteArray m_buffer;
};

// Fills the staging table with the Taobao rows to export, under the run's
// own mark. All categories stage every category that has Taobao rows.
bool fillStaging(TDm &dm, qint64 categoryId, qint64 mark, QString *error)
{
    QString idList;
    if (categoryId != 0) {
        idList = QString::number(categoryId);
    } else {
        try {
            idList = JoinIds(CategoriesWithItems(dm, ShopFormat::Taobao4));
        } catch (const StoreError &e) {
            *error = e.message();
            return false;
        }
    }
    if (idList.isEmpty())
        return true;
    return CopyBabyDataToStaging(dm, idList, mark, error);
}

// Steps 1 and 2: the format's table holds the category's items afterwards;
// a Taobao 5 run reads its rows from the staging table under *mark.
bool prepareRows(
    TDm &dm, const ExportFileRequest &request, ProgressSink *waiting, std::optional<qint64> *mark, QString *error)
{
    try {
        // Asked again under the write lock: two runs on categories that only
        // have common rows copy them once.
        const auto lacking = [&] {
            if (request.categoryId == 0)
                return CategoriesLackingItems(dm, request.format);
            return CategoryHasItems(dm, request.format, request.categoryId) ? QString()
                                                                            : QString::number(request.categoryId);
        };
        if (!lacking().isEmpty()) {
            StoreTransaction transaction(dm, waiting);
            const QString ids = lacking();
            if (!ids.isEmpty() && !CopyFromCommonTable(dm, request.format, ids, error))
                return false;
            if (!transaction.commit(error))
                return false;
        }
    } catch (const StoreError &e) {
        *error = e.message();
        return false;
    }
    if (request.format != ShopFormat::Taobao5)
        return true;
    *mark = NewStagingMark();
    return fillStaging(dm, request.categoryId, **mark, error);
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
        bool ok = prepareRows(m_dm, m_request, m_progress, &m_stagingMark, error) && write(error);
        if (m_stagingMark) {
            QString clearError;
            if (!ClearStaging(m_dm, *m_stagingMark, &clearError) && ok) {
                *error = clearError;
                ok = false;
            }
        }
        FaultPoint("export-written");
        // Only a run that succeeded as a whole puts the file under the
        // target's name; a failed one leaves the target as it was. A write
        // that fails shows at the flush (commit() would forget its reason).
        if (ok && m_saveFile) {
            errno = 0;
            const bool flushed = m_saveFile->flush();
            const int systemError = errno;
            if (!flushed || !m_saveFile->commit()) {
                *error = writeFailed(writeReason(*m_saveFile, flushed ? 0 : systemError));
                ok = false;
            }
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

    QString writeFailed(const QString &systemText) const
    {
        return QStringLiteral("写入文件失败！") + crlf + PathAndReason(m_request.filePath, systemText);
    }

    // The file is written as a temporary file beside the target, which
    // replaces the target (synced to the disk) only when the run succeeds:
    // a kill or a full disk never leaves a partial file under its name. A
    // merge first copies the old file into it, so a failed merge leaves the
    // old file byte for byte.
    QFileDevice *open(QString *error)
    {
        m_saveFile = std::make_unique<QSaveFile>(m_request.filePath);
        if (!m_saveFile->open(QIODevice::WriteOnly)) {
            *error = QStringLiteral("打开写入文件失败！") + crlf
                + PathAndReason(m_request.filePath, m_saveFile->errorString());
            return nullptr;
        }
        m_create = !appends(m_request);
        if (!m_create && !copyOldFile(error))
            return nullptr;
        return m_saveFile.get();
    }

    bool copyOldFile(QString *error)
    {
        QFile old(m_request.filePath);
        if (!old.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("打开写入文件失败！") + crlf + PathAndReason(m_request.filePath, old.errorString());
            return false;
        }
        QByteArray chunk;
        for (;;) {
            chunk = old.read(1 << 20);
            if (chunk.isEmpty())
                break;
            errno = 0;
            if (m_saveFile->write(chunk) != chunk.size()) {
                *error = writeFailed(writeReason(*m_saveFile, errno));
                return false;
            }
        }
        if (old.error() != QFileDevice::NoError) {
            *error = QStringLiteral("打开写入文件失败！") + crlf + PathAndReason(m_request.filePath, old.errorString());
            return false;
        }
        return true;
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
        ExportRows query(
            m_dm, format, m_stagingMark ? *m_stagingMark : m_request.categoryId, m_request.range == ItemRange::Checked);
        qint64 total = 0;
        try {
            total = query.open();
        } catch (const StoreError &e) {
            *error = e.message();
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
            if (done == 0)
                FaultPoint("export-record-written");
            ++done;
            if (m_progress) {
                m_progress->setPosition(done);
                m_progress->setText(
                    QStringLiteral("当前/总数：") + QString::number(done) + QLatin1Char('/') + totalText);
            }
        } while (query.next());
        try {
            query.checkEnd();
        } catch (const StoreError &e) {
            *error = e.message();
            return false;
        }
        return true;
    }

    TDm &m_dm;
    const ExportFileRequest &m_request;
    ProgressSink *m_progress;
    PictureCopier *m_copier;
    bool m_create = false;
    std::optional<qint64> m_stagingMark;
    std::unique_ptr<QSaveFile> m_saveFile;
};

} // namespace

const QStringList &Taobao5ColumnKeys()
{
    // The key of each column written, as the key line names it.
    static const QStringList keys = [] {
        QStringList written;
        for (const QString &column : ColumnsOfKind(ShopFormat::Taobao5, true)) {
            for (const KeyCaption &pair : Taobao5KeyLine()) {
                if (pair.caption == column) {
                    written << pair.key.toString();
                    break;
                }
            }
        }
        return written;
    }();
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
