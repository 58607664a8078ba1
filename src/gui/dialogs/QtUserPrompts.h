#pragma once

#include "gui/dialogs/UserPrompts.h"

#include <QFileDialog>
#include <QInputDialog>

#include <memory>

namespace shopcsv {

// The prompts of the running program: Qt's message boxes and file dialogs,
// in Chinese whatever the desktop's language (their own texts are set here;
// Qt's translation, when installed, covers the rest of a file dialog).
class QtUserPrompts final : public UserPrompts
{
public:
    enum class FileKind { Open, Save, Folder };

    // The boxes and dialogs as they are shown, for a look without running them.
    static std::unique_ptr<QMessageBox> makeMessageBox(
        QWidget *parent, const QString &caption, const QString &text, QMessageBox::StandardButtons buttons, Icon icon);
    static std::unique_ptr<QFileDialog> makeFileDialog(
        QWidget *parent, FileKind kind, const QString &caption, const QString &dir, const QString &filter = QString());
    static std::unique_ptr<QInputDialog> makePasswordDialog(
        QWidget *parent, const QString &caption, const QString &text);

    void message(QWidget *parent, const QString &caption, const QString &text, Icon icon) override;
    QMessageBox::StandardButton ask(QWidget *parent, const QString &caption, const QString &text,
        QMessageBox::StandardButtons buttons, Icon icon) override;
    ExistingFileChoice existingFileChoice(QWidget *parent, const QString &text) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override;
    QString existingDirectory(QWidget *parent, const QString &caption, const QString &dir) override;
    std::optional<QString> password(QWidget *parent, const QString &caption, const QString &text) override;
    void openUrl(const QUrl &url) override;

private:
    static QString run(std::unique_ptr<QFileDialog> dialog);
};

} // namespace shopcsv
