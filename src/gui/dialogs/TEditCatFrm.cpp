/*
 * Runs the category-name dialog. `ask` builds it on the stack, fills in the caption, name and
 * path, and runs it modally. The OK handler accepts only a name that has at least one non-blank
 * character.
 */
#include "gui/dialogs/TEditCatFrm.h"

#include "gui/dialogs/UserPrompts.h"
#include "gui/widgets/DialogLook.h"
#include "ui_TEditCatFrm.h"

namespace shopcsv {

TEditCatFrm::TEditCatFrm(UserPrompts &prompts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_prompts(prompts)
    , ui(std::make_unique<Ui::TEditCatFrm>())
{
    ui->setupUi(this);
    setFont(DialogFont());
    // `edtUrl` only shows the import path; no method reads it back.
    ShowAsReadOnly(*ui->edtUrl);
    connect(ui->btnOk, &QPushButton::clicked, this, &TEditCatFrm::btnOkClick);
    CenterOnScreen(*this);
}

TEditCatFrm::~TEditCatFrm() = default;

std::optional<QString> TEditCatFrm::ask(
    UserPrompts &prompts, QWidget *parent, const QString &caption, const QString &name, const QString &importPath)
{
    TEditCatFrm dialog(prompts, parent);
    dialog.setWindowTitle(caption);
    dialog.setName(name);
    dialog.setUrl(importPath);
    // Cancel, the close box and Escape all end with a result other than Accepted, so the caller
    // gets nothing.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.name().trimmed();
}

QString TEditCatFrm::name() const
{
    return ui->edtName->text();
}

void TEditCatFrm::setName(const QString &name)
{
    ui->edtName->setText(name);
}

void TEditCatFrm::setUrl(const QString &url)
{
    ui->edtUrl->setText(url);
}

void TEditCatFrm::btnOkClick()
{
    // A name of spaces only, e.g. "   ", trims to empty, so the dialog stays open with focus back
    // on the name field.
    if (ui->edtName->text().trimmed().isEmpty()) {
        m_prompts.information(this, windowTitle(), QStringLiteral("分类名称不能为空..."));
        ui->edtName->setFocus();
        return;
    }
    accept();
}

} // namespace shopcsv
