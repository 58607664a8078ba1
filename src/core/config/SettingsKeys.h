#pragma once

// The keys that carry behaviour: selector, section as written, key, type, default.
// The one table of defaults; Settings and its typed keys are generated from it.
#define SHOPCSV_SETTING_KEYS(X)                                                                                        \
    X(0, "ConnSet", ConnString, QString,                                                                               \
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=Data.mdb;Persist Security Info=False"))           \
    X(0, "ConnSet", ConnFile, QString, QString())                                                                      \
    X(0, "ConnSet", ConnSelect, int, 1)                                                                                \
    X(24, "IMPORT", ImportPageIndex, int, 0)                                                                           \
    X(24, "IMPORT", ImportDirPageIndex, int, 0)                                                                        \
    X(24, "IMPORT", ImCatSel, int, 0)                                                                                  \
    X(24, "IMPORT", ImRepCat, bool, false)                                                                             \
    X(24, "IMPORT", ImFileName, QString, QString())                                                                    \
    X(24, "IMPORT", ImImageCheck, bool, true)                                                                          \
    X(24, "IMPORT", ImImageDir, QString, QString())                                                                    \
    X(24, "IMPORT", ImDirName, QString, QString())                                                                     \
    X(24, "IMPORT", ImDir_SubPreDef, QString, QString())                                                               \
    X(24, "IMPORT", ImDir_SubSufDef, QString, QString())                                                               \
    X(24, "IMPORT", ImDir_ImageDir, QString, QString())                                                                \
    X(24, "IMPORT", ImDir_CatSel, int, 0)                                                                              \
    X(24, "IMPORT", ImDir_Range, int, 0)                                                                               \
    X(24, "IMPORT", ImDir_CatRep, bool, false)                                                                         \
    X(24, "IMPORT", ImDir_ImageDirSame, bool, true)                                                                    \
    X(24, "IMPORT", ImDir_ImageDirFix, bool, false)                                                                    \
    X(24, "IMPORT", ImDir_ImageDirGiven, bool, false)                                                                  \
    X(24, "IMPORT", ImDir_ImageCheck, bool, true)                                                                      \
    X(23, "ExPORT", ExportPageIndex, int, 0)                                                                           \
    X(23, "ExPORT", ExportDirPageIndex, int, 0)                                                                        \
    X(23, "EXPORT", ExFilePath, QString, QString())                                                                    \
    X(23, "EXPORT", ExFileName, QString, QString())                                                                    \
    X(23, "EXPORT", ExFormat, int, 0)                                                                                  \
    X(23, "EXPORT", ExDescDefine, bool, true)                                                                          \
    X(23, "EXPORT", ExRange, int, 0)                                                                                   \
    X(23, "EXPORT", ExImageCheck, bool, true)                                                                          \
    X(23, "EXPORT", ExImageDir, int, 1)                                                                                \
    X(23, "EXPORT", ExDirName, QString, QString())                                                                     \
    X(23, "EXPORT", ExDir_SubPreDef, QString, QString())                                                               \
    X(23, "EXPORT", ExDir_SubSufDef, QString, QString())                                                               \
    X(23, "EXPORT", ExDir_ImageDir, QString, QString())                                                                \
    X(23, "EXPORT", ExDir_Type, int, 1)                                                                                \
    X(23, "EXPORT", ExDir_DescDefine, bool, true)                                                                      \
    X(23, "EXPORT", ExDir_Range, int, 0)                                                                               \
    X(23, "EXPORT", ExDir_ImageDirSame, bool, true)                                                                    \
    X(23, "EXPORT", ExDir_ImageDirFix, bool, false)                                                                    \
    X(23, "EXPORT", ExDir_ImageDirGiven, bool, false)                                                                  \
    X(23, "EXPORT", ExDir_ImageCheck, bool, true)
