#pragma once

class QCoreApplication;
class QString;

namespace shopcsv {

// Loads Qt's own Chinese texts (file dialogs, the menus of text fields, the
// buttons of standard boxes) whatever the desktop's language: the program
// speaks Chinese throughout. Without the translation files it runs all the
// same with the texts it sets itself. Returns whether they were found.
bool InstallChineseQtTexts(QCoreApplication &app);

// The folders searched for qtbase_zh_CN.qm: Qt's own, then "translations"
// beside the executable (a portable copy).
QString ChineseQtTextsFile();

} // namespace shopcsv
