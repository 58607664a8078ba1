#pragma once

#include <QString>

namespace shopcsv {

// A file an export would write that exists already: what the question about it is given.
struct ExistingFile
{
    QString path;
};

// The answers to the question about an export file that exists already. The
// values are compared as numbers: 3, 4 and 6 stand for the rest of the run,
// 5 and 6 skip the file.
enum class ExistingFileChoice : unsigned char {
    Overwrite = 0,
    Merge = 1,
    Cancel = 2,
    OverwriteAll = 3,
    MergeAll = 4,
    Skip = 5,
    SkipAll = 6,
};

} // namespace shopcsv
