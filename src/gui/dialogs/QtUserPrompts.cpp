/*
 * Implements UserPrompts with Qt dialogs that speak Chinese. Message boxes from makeMessageBox get
 * Chinese button texts. File and folder choices use Qt's non-native QFileDialog, built by
 * makeFileDialog and run modally by run. Passwords are asked in a masked QInputDialog. Each public
 * method builds its dialog, execs it and maps the result; the existing-file choice goes to
 * TMyMessageDlgFrm and URLs to QDesktopServices.
 */
#include "gui/dialogs/QtUserPrompts.h"

#include "gui/dialogs/TMyMessageDlgFrm.h"

#include <QAbstractButton>
#include <QDesktopServices>

namespace shopcsv {

namespace {

// Error becomes Critical; a value outside the enum falls through the switch to NoIcon.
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

// The buttons as a Chinese Windows names them; the questions refer to them
// by these names (选择“是”…).
const struct
{
    QMessageBox::StandardButton button;
    const char16_t *text;
} buttonTexts[] = {
    { QMessageBox::Ok, u"确定" },
    { QMessageBox::Cancel, u"取消" },
    { QMessageBox::Yes, u"是(&Y)" },
    { QMessageBox::No, u"否(&N)" },
    { QMessageBox::Close, u"关闭" },
    { QMessageBox::Abort, u"中止(&A)" },
    { QMessageBox::Retry, u"重试(&R)" },
    { QMessageBox::Ignore, u"忽略(&I)" },
};

} // namespace

std::unique_ptr<QMessageBox> QtUserPrompts::makeMessageBox(
    QWidget *parent, const QString &caption, const QString &text, QMessageBox::StandardButtons buttons, Icon icon)
{
    auto box = std::make_unique<QMessageBox>(boxIcon(icon), caption, text, buttons, parent);
    // Only buttons present in the box are renamed, since button() gives null for the others; an
    // Ok-only message renames just 确定.
    for (const auto &entry : buttonTexts) {
        if (QAbstractButton *button = box->button(entry.button))
            button->setText(QString::fromUtf16(entry.text));
    }
    return box;
}

std::unique_ptr<QFileDialog> QtUserPrompts::makeFileDialog(
    QWidget *parent, FileKind kind, const QString &caption, const QString &dir, const QString &filter)
{
    auto dialog = std::make_unique<QFileDialog>(parent, caption, dir, filter);
    // Qt's own dialog: a desktop's native one would speak the desktop's language.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    QString title;
    QString accept;
    // Each kind sets its file mode, accept mode, default title and accept-button text; Folder also
    // limits the view to directories.
    switch (kind) {
    case FileKind::Open:
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        title = QStringLiteral("打开");
        accept = QStringLiteral("打开(&O)");
        break;
    case FileKind::Save:
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        // The caller asks its own question about an existing file.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        title = QStringLiteral("另存为");
        accept = QStringLiteral("保存(&S)");
        break;
    case FileKind::Folder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        title = QStringLiteral("浏览文件夹");
        accept = QStringLiteral("选择(&S)");
        break;
    }
    // A caller's caption wins; the kind's default title is used only when the caption is empty.
    if (caption.isEmpty())
        dialog->setWindowTitle(title);
    // After the modes, which give the buttons their texts anew.
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围:"));
    dialog->setLabelText(
        QFileDialog::FileName, kind == FileKind::Folder ? QStringLiteral("文件夹:") : QStringLiteral("文件名:"));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("文件类型:"));
    dialog->setLabelText(QFileDialog::Accept, accept);
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    return dialog;
}

QString QtUserPrompts::run(std::unique_ptr<QFileDialog> dialog)
{
    // A cancelled dialog gives an empty string; otherwise the first selected path, and
    // QStringList::value gives an empty string if the list is empty.
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog->selectedFiles();
    return chosen.value(0);
}

void QtUserPrompts::message(QWidget *parent, const QString &caption, const QString &text, Icon icon)
{
    // The box runs modally and is destroyed with the temporary unique_ptr; the pressed button is
    // discarded.
    makeMessageBox(parent, caption, text, QMessageBox::Ok, icon)->exec();
}

QMessageBox::StandardButton QtUserPrompts::ask(
    QWidget *parent, const QString &caption, const QString &text, QMessageBox::StandardButtons buttons, Icon icon)
{
    // exec returns the pressed standard button's value as an int, which is cast back to the enum.
    return static_cast<QMessageBox::StandardButton>(makeMessageBox(parent, caption, text, buttons, icon)->exec());
}

ExistingFileChoice QtUserPrompts::existingFileChoice(QWidget *parent, const QString &text)
{
    // The choice about an existing file comes from TMyMessageDlgFrm's own dialog, not from a
    // message box.
    return TMyMessageDlgFrm::ask(parent, text);
}

QString QtUserPrompts::openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return run(makeFileDialog(parent, FileKind::Open, caption, dir, filter));
}

QString QtUserPrompts::saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return run(makeFileDialog(parent, FileKind::Save, caption, dir, filter));
}

QString QtUserPrompts::existingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    return run(makeFileDialog(parent, FileKind::Folder, caption, dir));
}

std::unique_ptr<QInputDialog> QtUserPrompts::makePasswordDialog(
    QWidget *parent, const QString &caption, const QString &text)
{
    auto dialog = std::make_unique<QInputDialog>(parent);
    dialog->setWindowTitle(caption);
    dialog->setLabelText(text);
    dialog->setInputMode(QInputDialog::TextInput);
    // Password echo mode hides the typed text; the OK and Cancel texts are set in Chinese like the
    // message boxes'.
    dialog->setTextEchoMode(QLineEdit::Password);
    dialog->setOkButtonText(QStringLiteral("确定"));
    dialog->setCancelButtonText(QStringLiteral("取消"));
    return dialog;
}

std::optional<QString> QtUserPrompts::password(QWidget *parent, const QString &caption, const QString &text)
{
    const std::unique_ptr<QInputDialog> dialog = makePasswordDialog(parent, caption, text);
    // Cancel gives nullopt, so it stays distinct from an accepted empty password.
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog->textValue();
}

void QtUserPrompts::openUrl(const QUrl &url)
{
    // Hands the URL to the desktop's default handler for its scheme.
    QDesktopServices::openUrl(url);
}

} // namespace shopcsv
