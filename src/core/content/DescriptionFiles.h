#pragma once

#include <QString>

namespace shopcsv {

// The description store: the folder "desc" in the home folder, made when
// missing. It is made once per home folder and thread; a write that fails
// makes it again.
QString DescFolder();

// A full path in the description store for fileName that no file uses yet.
// While the candidate exists the name gets the next counter before its
// extension, each counter in place of the last one: a.htm, a0.htm, a1.htm,
// a2.htm ... (the digits do not add up: the name stays short).
QString UniqueDescPath(const QString &fileName);

// Writes a description into a new file of the store, named after a new GUID
// ("{...}.htm"): doubled double quotes become single ones, the text is
// written in GB18030 (or in the charset its own meta tag names, so that it
// reads back unchanged) and followed by CR LF. The new file's full path; on
// failure the empty text and in error the failure, the path and the reason.
QString WriteDescFile(const QString &text, QString *error);

// What a Paipai 商品详情 value holds.
enum class DescValueKind : int {
    Text = 0, // a description text
    AbsolutePath = 1, // a full path of a .htm/.html file ("C:\x\y.htm", and "/x/y.htm" off Windows)
    FileName = 2, // a bare .htm/.html file name
};

// The extension compares with case ("y.HTM" is text), and a name holding any
// of \ / ? : * " < > | is no file name.
DescValueKind ClassifyDescValue(const QString &text);

// A description file named by a shop file, copied into the store under its
// own file name (made unique). Only a regular .htm/.html file with a safe
// name is copied; any other source is passed over (the empty text). The
// copy's full path; when the copy itself fails, the empty text and in error
// (when given) the failure, the path and the reason.
QString CopyDescFileToStore(const QString &source, QString *error = nullptr);

} // namespace shopcsv
