#include "dialogs/QtUserPrompts.h"

#include "dialogs/TMyMessageDlgFrm.h"

#include <QDesktopServices>
#include <QFileDialog>

namespace shopcsv {

namespace {
QMessageBox::Icon boxIcon(UserPrompts::Icon icon)
{
    switch (icon) {
    case UserPrompts::Icon::Information:
        return QMessageBox::Information;
    case UserPrompts::Icon::Question:
        return QMessageBox::Question;
    case UserPrompts::Icon::Warning:
        return QMessageBox::Warning;
    case UserPrompts::Icon::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void QtUserPrompts::message(QWidget *parent, const QString &caption, const QString &text, Icon icon)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, parent);
    box.exec();
}

QMessageBox::StandardButton QtUserPrompts::ask(QWidget *parent, const QString &caption, const QString &text,
                                               QMessageBox::StandardButtons buttons, Icon icon)
{
    QMessageBox box(boxIcon(icon), caption, text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

ExistingFileChoice QtUserPrompts::existingFileChoice(QWidget *parent, const QString &text)
{
    return TMyMessageDlgFrm::ask(parent, text);
}

QString QtUserPrompts::openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString QtUserPrompts::saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

QString QtUserPrompts::existingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

void QtUserPrompts::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

} // namespace shopcsv
