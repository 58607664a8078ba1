/*
 * Decides, per export column, whether a cell needs special handling, and carries it out: copying
 * pictures, inlining or copying description files, or writing a fixed version text. ExportRuleFor
 * maps the format and the column name to a single ExportColumnRule. ExportColumnRules works these
 * out once per column, so apply costs a lookup plus the shared applyRule switch;
 * ApplyExportColumnRules does the lookup on every call. All copies go through one PictureCopier,
 * either the caller's or a local one.
 */
#include "core/export/ExportColumnRules.h"

#include "core/config/PathUtils.h"
#include "core/config/TextCodec.h"
#include "core/content/PictureFiles.h"
#include "core/content/SafeNames.h"

#include <QFileInfo>

namespace shopcsv {

namespace {

bool isTaobao(ShopFormat format)
{
    return format == ShopFormat::Taobao4 || format == ShopFormat::Taobao5;
}

bool isPaipaiPictureColumn(const QString &name)
{
    static const QStringList columns = { QStringLiteral("图片"), QStringLiteral("图片2"), QStringLiteral("图片3"),
        QStringLiteral("图片4"), QStringLiteral("图片5") };
    return columns.contains(name);
}

QString quoted(QStringView text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The file name part of a stored description path: after the last separator or colon.
QString descriptionFileName(const QString &path)
{
    // Whichever separator or colon comes last is the cut. With neither, cut is -1 and the whole
    // path is kept; "C:a.htm" gives "a.htm".
    const qsizetype cut = std::max(path.lastIndexOf(PathSeparator()), path.lastIndexOf(QLatin1Char(':')));
    return path.mid(cut + 1);
}

bool applyRule(ExportColumnRule rule, const ExportRuleInputs &inputs, PictureCopier &copier, const QString &storedText,
    QString *cell, QString *error)
{
    switch (rule) {
    case ExportColumnRule::None:
        break;
    case ExportColumnRule::TaobaoPictures:
        // The file lists the pictures as stored; only the files move.
        if (!storedText.isEmpty() && !inputs.targetFolder.isEmpty())
            copier.copyPictureList(
                PictureNamesOf(storedText), inputs.pictureStoreFolder, inputs.targetFolder, TransferDirection::Export);
        break;
    case ExportColumnRule::PaipaiPicture:
        // An empty stored name leaves the cell as formed and copies nothing.
        if (!storedText.isEmpty()) {
            // The store keeps Paipai picture names without their extension.
            const QString file = storedText + QStringLiteral(".jpg");
            // The cell becomes the quoted name with ".jpg" whether or not the copy happens, so
            // stored p1 gives "p1.jpg".
            copier.copyRelative(file, inputs.pictureStoreFolder, inputs.targetFolder);
            *cell = quoted(file);
        }
        break;
    case ExportColumnRule::InlineDescription: {
        QString readError;
        QString text = ReadDescriptionText(storedText, &readError);
        // Only a file that exists but cannot be read ends the run; a path naming nothing just
        // gives an empty description.
        if (!readError.isEmpty()) {
            *error = readError;
            return false;
        }
        // Tabs go too, so the cell holds neither tabs nor line breaks; ReadDescriptionText has
        // already doubled the quotes before quoted() wraps the text.
        text.remove(QLatin1Char('\t'));
        *cell = quoted(text);
        break;
    }
    case ExportColumnRule::DescriptionFile: {
        const QString name = descriptionFileName(storedText);
        const QString folder = inputs.descriptionTarget();
        // Without a folder the file would land at the root; a name that would
        // leave the folder is passed over like a missing file.
        if (!folder.isEmpty() && IsSafePictureName(name))
            copier.copyFile(storedText, JoinPath(folder, name));
        *cell = quoted(name);
        break;
    }
    case ExportColumnRule::PaipaiVersion:
        *cell = QStringLiteral("\"拍拍助理2013 [100]\"");
        break;
    }
    // Every rule returns true except a failed description read.
    return true;
}

} // namespace

ExportColumnRule ExportRuleFor(const ExportRuleInputs &inputs, const QString &columnName)
{
    const ShopFormat format = inputs.format;
    if (isTaobao(format)) {
        // Picture columns get a rule only when pictures are exported; otherwise they pass through
        // as written.
        if (inputs.exportPictures && columnName == QStringLiteral("新图片"))
            return ExportColumnRule::TaobaoPictures;
        if (columnName == QStringLiteral("宝贝描述"))
            return ExportColumnRule::InlineDescription;
    } else if (format == ShopFormat::Paipai) {
        if (inputs.exportPictures && isPaipaiPictureColumn(columnName))
            return ExportColumnRule::PaipaiPicture;
        if (columnName == QStringLiteral("商品详情"))
            return ExportColumnRule::DescriptionFile;
        if (columnName == QStringLiteral("版本"))
            return ExportColumnRule::PaipaiVersion;
    } else if (format == ShopFormat::Common) {
        if (columnName == QStringLiteral("商品描述"))
            return inputs.descriptionFiles ? ExportColumnRule::DescriptionFile : ExportColumnRule::InlineDescription;
    }
    return ExportColumnRule::None;
}

ExportColumnRules::ExportColumnRules(
    const ExportRuleInputs &inputs, const QStringList &columnNames, PictureCopier *copier)
    : m_inputs(inputs)
    , m_copier(copier ? copier : &m_ownCopier)
{
    m_rules.reserve(columnNames.size());
    for (const QString &name : columnNames)
        m_rules.push_back(ExportRuleFor(m_inputs, name));
}

ExportColumnRule ExportColumnRules::rule(qsizetype column) const
{
    // A column outside the table behaves as None, so apply leaves the cell alone.
    if (column < 0 || column >= qsizetype(m_rules.size()))
        return ExportColumnRule::None;
    return m_rules[size_t(column)];
}

bool ExportColumnRules::apply(qsizetype column, const QString &storedText, QString *cell, QString *error)
{
    const ExportColumnRule which = rule(column);
    if (which == ExportColumnRule::None)
        return true;
    return applyRule(which, m_inputs, *m_copier, storedText, cell, error);
}

bool ApplyExportColumnRules(const ExportRuleInputs &inputs, const QString &columnName, const QString &storedText,
    QString *cell, QString *error, PictureCopier *copier)
{
    // Unlike apply, this clears error on every call.
    error->clear();
    // This local copier lives only for this one cell.
    PictureCopier ownCopier;
    return applyRule(ExportRuleFor(inputs, columnName), inputs, copier ? *copier : ownCopier, storedText, cell, error);
}

QString ReadDescriptionText(const QString &path, QString *error)
{
    error->clear();
    if (path.isEmpty())
        return QString();
    QString text;
    QString readError;
    if (!ReadLocalTextFile(path, &text, &readError)) {
        // A path that names no file gives the empty description, without a complaint.
        if (QFileInfo::exists(path))
            *error = readError;
        return QString();
    }
    // One pass: the lines joined without their breaks, double quotes doubled.
    QString line(text.size() * 2, Qt::Uninitialized);
    QChar *out = line.data();
    for (const QChar c : std::as_const(text)) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            continue;
        if (c == QLatin1Char('"'))
            *out++ = c;
        *out++ = c;
    }
    // Shrinks the buffer to what was actually written, dropping the unused, uninitialised tail.
    line.truncate(out - line.constData());
    return line;
}

} // namespace shopcsv
