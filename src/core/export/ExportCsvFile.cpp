#include "core/export/ExportCsvFile.h"

#include "core/config/FaultPoint.h"
#include "core/config/Messages.h"
#include "core/config/PathUtils.h"
#include "core/config/ProgressSink.h"
#include "core/content/PictureCopier.h"
#include "core/export/ExportColumnRules.h"
#include "core/export/ExportRowSource.h"
#include "core/export/ShopCsvWriter.h"
#include "core/store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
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

// One run of the writer: the rows of the source written onto a temporary
// file that takes the target's place when the run succeeded.
class CsvWriterRun
{
public:
    CsvWriterRun(TDm &dm, const ExportFileRequest &request, ProgressSink *progress, PictureCopier *copier)
        : m_request(request)
        , m_progress(progress)
        , m_copier(copier)
        , m_rows(dm, request.format, request.categoryId, request.range == ItemRange::Checked)
    { }

    bool run(QString *error)
    {
        bool ok = false;
        try {
            m_rows.prepare(m_progress);
            ok = write(error);
        } catch (const StoreError &e) {
            *error = e.message();
        }
        try {
            m_rows.finish();
        } catch (const StoreError &e) {
            if (ok)
                *error = e.message();
            ok = false;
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
                *error = WriteFailedMessage(
                    m_request.filePath, WriteFailureReason(*m_saveFile, flushed ? 0 : systemError));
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

    // The file is written as a temporary file beside the target, which
    // replaces the target (synced to the disk) only when the run succeeds:
    // a kill or a full disk never leaves a partial file under its name. A
    // merge first copies the old file into it, so a failed merge leaves the
    // old file byte for byte.
    QSaveFile *open(QString *error)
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
                *error = WriteFailedMessage(m_request.filePath, WriteFailureReason(*m_saveFile, errno));
                return false;
            }
        }
        if (old.error() != QFileDevice::NoError) {
            *error = QStringLiteral("打开写入文件失败！") + crlf + PathAndReason(m_request.filePath, old.errorString());
            return false;
        }
        return true;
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

    // Throws StoreError when the rows cannot be read.
    bool write(QString *error)
    {
        if (!makeFolder(error))
            return false;
        const qint64 total = m_rows.open();
        if (total == 0 || !m_rows.next()) {
            *error = noDataText();
            return false;
        }

        QSaveFile *file = open(error);
        if (!file)
            return false;
        if (m_progress) {
            m_progress->setPosition(0);
            m_progress->setMaximum(total);
        }
        const QStringList &columns = m_rows.columns();
        ExportColumnRules rules(ruleInputs(), columns, m_copier);
        ShopCsvWriter writer(*file, m_request.filePath, m_request.format, columns, rules);
        if (m_create && !writer.writeHeader(error))
            return false;

        std::vector<QVariant> values(size_t(columns.size()));
        qint64 done = 0;
        const QString totalText = QString::number(total);
        do {
            for (size_t c = 0; c < values.size(); ++c)
                values[c] = m_rows.value(int(c));
            if (!writer.writeRecord(values, error))
                return false;
            if (done == 0)
                FaultPoint("export-record-written");
            ++done;
            if (m_progress) {
                m_progress->setPosition(done);
                m_progress->setText(
                    QStringLiteral("当前/总数：") + QString::number(done) + QLatin1Char('/') + totalText);
            }
        } while (m_rows.next());
        m_rows.checkEnd();
        return true;
    }

    const ExportFileRequest &m_request;
    ProgressSink *m_progress;
    PictureCopier *m_copier;
    ExportRowSource m_rows;
    bool m_create = false;
    std::unique_ptr<QSaveFile> m_saveFile;
};

} // namespace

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
