#include "core/content/PictureFiles.h"

#include "core/config/PathUtils.h"
#include "core/content/PictureCopier.h"

#include <QDir>
#include <QRegularExpression>

namespace shopcsv {

namespace {

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Calls found(name) for each entry "name:F:d:" of a picture list, in order,
// F any digit or the given flag: what the pattern ([^;:]*?):F:\d: finds. The
// name holds no ";" or ":", so a match ends at the first ":" that is followed
// by "F:d:" and starts after the last ";" or ":" before it; the next search
// starts after the match. A scan instead of the pattern: every row of an
// import reads its list twice.
template<typename Found> void scanPictureEntries(QStringView list, char16_t flag, Found found)
{
    const char16_t *text = list.utf16();
    const qsizetype size = list.size();
    qsizetype start = 0; // where the next match may begin
    for (qsizetype at = 0; at + 4 < size; ++at) {
        const char16_t c = text[at];
        if (c == u';') {
            start = at + 1;
        } else if (c == u':') {
            if ((flag ? text[at + 1] == flag : isDigit(text[at + 1])) && text[at + 2] == u':' && isDigit(text[at + 3])
                && text[at + 4] == u':') {
                found(list.mid(start, at - start));
                at += 4;
            }
            start = at + 1;
        }
    }
}

} // namespace

QStringList PictureNamesOf(const QString &pictureList)
{
    QStringList names;
    scanPictureEntries(pictureList, 0, [&names](QStringView name) {
        if (name.contains(u'\r') || name.contains(u'\n')) {
            static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
            names += name.toString().split(lineBreak);
        } else {
            names += name.toString();
        }
    });
    return names;
}

QStringList PictureNamesWithFlag(const QString &pictureList, QChar flag, qsizetype most)
{
    QStringList names;
    scanPictureEntries(pictureList, flag.unicode(), [&names, most](QStringView name) {
        if (names.size() < most)
            names += name.toString();
    });
    return names;
}

QString CopyPictureList(
    const QStringList &names, const QString &sourceFolder, const QString &targetFolder, TransferDirection direction)
{
    PictureCopier copier;
    return copier.copyPictureList(names, sourceFolder, targetFolder, direction);
}

QString PictureFolderFor(
    PictureFolderMode mode, const QString &csvFolder, const QString &givenFolder, const QString &name, bool useNameAsIs)
{
    switch (mode) {
    case PictureFolderMode::Same: {
        if (useNameAsIs)
            return JoinPath(csvFolder, name);
        // Only the name loses its extension: a dot in a folder name ("v1.2")
        // must not cut the folder.
        const QString folder = JoinPath(csvFolder, StripExtension(name));
        QDir().mkpath(folder);
        return folder;
    }
    case PictureFolderMode::Fix:
        return JoinPath(csvFolder, QStringLiteral("images"));
    case PictureFolderMode::Given:
        break;
    }
    return givenFolder;
}

} // namespace shopcsv
