#pragma once

#include "dialogs/UserPrompts.h"

namespace shopcsv {

// The prompts of the running program: Qt's message boxes and file dialogs.
class QtUserPrompts final : public UserPrompts
{
public:
    void message(QWidget *parent, const QString &caption, const QString &text, Icon icon) override;
    QMessageBox::StandardButton ask(QWidget *parent, const QString &caption, const QString &text,
                                    QMessageBox::StandardButtons buttons, Icon icon) override;
    ExistingFileChoice existingFileChoice(QWidget *parent, const QString &text) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;
    QString existingDirectory(QWidget *parent, const QString &caption, const QString &dir) override;
    void openUrl(const QUrl &url) override;
};

} // namespace shopcsv
