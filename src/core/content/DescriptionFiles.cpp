#include "core/content/DescriptionFiles.h"

#include "core/config/AppHome.h"
#include "core/config/Messages.h"
#include "core/config/PathUtils.h"
#include "core/config/TextCodec.h"
#include "core/content/FileCopy.h"
#include "core/content/SafeNames.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

namespace shopcsv {

namespace {

// The folder made last on this thread; an import writes ~100,000 files and
// should not ask the file system for the folder each time.
thread_local QString madeDescFolder;

QString descFolderPath()
{
    return AppHome::file(QStringLiteral("desc"));
}

QString makeDescFolder()
{
    const QString folder = descFolderPath();
    QDir().mkpath(folder);
    madeDescFolder = folder;
    return folder;
}

// name + extension, then name + counter + extension while the path is taken.
class NameCounter
{
public:
    explicit NameCounter(const QString &fileName)
        : m_base(StripExtension(fileName))
        , m_extension(fileName.mid(m_base.size()))
        , m_stem(m_base)
    { }
    QString name() const { return m_stem + m_extension; }
    void next() { m_stem = m_base + QString::number(m_counter++); }

private:
    QString m_base;
    QString m_extension;
    QString m_stem;
    qint64 m_counter = 0;
};

QString writeFailed(const QString &path, const QString &reason)
{
    return QStringLiteral("写入描述文件失败\r\n") + PathAndReason(path, reason);
}

// Creates a new file; false with the failure when it cannot, and with
// taken set when the name is in use already.
bool createNew(const QString &path, const QByteArray &bytes, bool *taken, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        const QFileInfo info(path);
        *taken = info.exists() || info.isSymLink();
        *error = writeFailed(path, file.errorString());
        return false;
    }
    *taken = false;
    if (file.write(bytes) != bytes.size()) {
        *error = writeFailed(path, file.errorString());
        file.close();
        file.remove();
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        *error = writeFailed(path, file.errorString());
        file.remove();
        return false;
    }
    return true;
}

// Every pair of adjacent double quotes as one, left to right: """ gives "".
// By hand: QString::replace took ~10 instructions a character.
QString withSingleQuotes(const QString &text)
{
    qsizetype at = text.indexOf(QStringLiteral("\"\""));
    if (at < 0)
        return text;
    QString out(text.size(), Qt::Uninitialized);
    const QChar *from = text.constData();
    const QChar *end = from + text.size();
    QChar *to = out.data();
    while (from < end) {
        *to++ = *from;
        from += (*from == u'"' && from + 1 < end && from[1] == u'"') ? 2 : 1;
    }
    out.truncate(to - out.constData());
    return out;
}

QString newDescName()
{
    const QUuid id = QUuid::createUuid();
    if (!id.isNull())
        return id.toString(QUuid::WithBraces);
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
}

} // namespace

QString DescFolder()
{
    const QString folder = descFolderPath();
    return folder == madeDescFolder ? folder : makeDescFolder();
}

QString UniqueDescPath(const QString &fileName)
{
    const QString folder = DescFolder();
    NameCounter name(fileName);
    QString candidate = JoinPath(folder, name.name());
    while (QFileInfo::exists(candidate)) {
        name.next();
        candidate = JoinPath(folder, name.name());
    }
    return candidate;
}

QString WriteDescFile(const QString &text, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    error->clear();
    const QByteArray bytes = EncodeHtmlText(withSingleQuotes(text)) + QByteArrayLiteral("\r\n");

    NameCounter name(newDescName() + QStringLiteral(".htm"));
    bool remade = false;
    QString folder = DescFolder();
    for (;;) {
        const QString path = JoinPath(folder, name.name());
        bool taken = false;
        if (createNew(path, bytes, &taken, error)) {
            error->clear();
            return path;
        }
        if (taken) {
            name.next();
            continue;
        }
        // The folder may have gone since it was made; make it once more.
        if (QFileInfo(folder).isDir())
            return QString();
        if (remade) {
            *error = writeFailed(folder, QStringLiteral("无法创建文件夹"));
            return QString();
        }
        folder = makeDescFolder();
        remade = true;
    }
}

DescValueKind ClassifyDescValue(const QString &text)
{
    // A character of a file name. Each path part starts with a separator that
    // the class leaves out, so the parts split one way only and a long
    // description text is refused in linear time.
    static const QString nameChar = QStringLiteral("[^\\\\/?:*\"<>|]");
    static const QRegularExpression drivePath(
        QStringLiteral("\\A[A-Za-z]:(?:\\\\") + nameChar + QStringLiteral("+)*\\.html?\\z"));
    static const QRegularExpression rootedPath(QStringLiteral("\\A(?:/") + nameChar + QStringLiteral("+)+\\.html?\\z"));
    static const QRegularExpression bareName(QStringLiteral("\\A") + nameChar + QStringLiteral("*\\.html?\\z"));

    if (drivePath.match(text).hasMatch())
        return DescValueKind::AbsolutePath;
    if (PathSeparator() == QLatin1Char('/') && rootedPath.match(text).hasMatch())
        return DescValueKind::AbsolutePath;
    if (bareName.match(text).hasMatch())
        return DescValueKind::FileName;
    return DescValueKind::Text;
}

QString CopyDescFileToStore(const QString &source, QString *error)
{
    if (error)
        error->clear();
    const QString name = FileNameOf(source);
    if (!IsSafePictureName(name) || !IsDescriptionFile(source))
        return QString();
    const QString target = UniqueDescPath(name);
    QString failedAt = ParentFolderOf(target);
    QString reason = QStringLiteral("无法创建文件夹");
    if (QFileInfo(failedAt).isDir()) {
        if (CopyReplacing(source, target, &reason))
            return target;
        failedAt = target;
    }
    if (error)
        *error = QStringLiteral("复制描述文件失败\r\n") + PathAndReason(failedAt, reason);
    return QString();
}

} // namespace shopcsv
