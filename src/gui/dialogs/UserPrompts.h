#pragma once

#include "core/export/ExistingFileChoice.h"

#include <QMessageBox>
#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

namespace shopcsv {

// Every message box, file dialog and hand-over to the desktop goes through
// this interface, so that tests answer them from a script and never block.
// The file filter of the CSV file choosers: shop files, or any file.
inline QString CsvFileFilter()
{
#ifdef Q_OS_WIN
    return QStringLiteral("逗号分隔符文件 (*.csv);;All Files (*.*)");
#else
    // "*.*" would hide every file without an extension.
    return QStringLiteral("逗号分隔符文件 (*.csv);;All Files (*)");
#endif
}

class UserPrompts
{
public:
    enum class Icon { Information, Question, Warning, Error };

    virtual ~UserPrompts() = default;

    // A message with an OK button.
    virtual void message(QWidget *parent, const QString &caption, const QString &text, Icon icon) = 0;
    // A question; returns the button pressed (a dismissed box gives the escape button).
    virtual QMessageBox::StandardButton ask(
        QWidget *parent, const QString &caption, const QString &text, QMessageBox::StandardButtons buttons, Icon icon)
        = 0;

    // The seven-answer question about an export file that exists already
    // (TMyMessageDlgFrm); a dismissed window gives Cancel.
    virtual ExistingFileChoice existingFileChoice(QWidget *parent, const QString &text) = 0;

    // File dialogs; an empty text when the user cancels. Choosing an existing
    // file to save asks nothing: the caller asks its own question about it.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
        = 0;
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
        = 0;
    virtual QString existingDirectory(QWidget *parent, const QString &caption, const QString &dir) = 0;

    // A password a database server asks for, typed hidden; nothing when the
    // user cancels. It is never kept beyond the connection.
    virtual std::optional<QString> password(QWidget *parent, const QString &caption, const QString &text) = 0;

    // Opens a web page or a folder with the desktop's default program.
    virtual void openUrl(const QUrl &url) = 0;

    void information(QWidget *parent, const QString &caption, const QString &text)
    {
        message(parent, caption, text, Icon::Information);
    }
    void error(QWidget *parent, const QString &caption, const QString &text)
    {
        message(parent, caption, text, Icon::Error);
    }
    bool askYesNo(QWidget *parent, const QString &caption, const QString &text, Icon icon = Icon::Question)
    {
        return ask(parent, caption, text, QMessageBox::Yes | QMessageBox::No, icon) == QMessageBox::Yes;
    }
};

} // namespace shopcsv
