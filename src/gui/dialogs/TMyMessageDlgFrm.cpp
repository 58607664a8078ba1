#include "dialogs/TMyMessageDlgFrm.h"

#include "dialogs/DialogLook.h"
#include "ui_TMyMessageDlgFrm.h"

#include <QStyle>

namespace shopcsv {

TMyMessageDlgFrm::TMyMessageDlgFrm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::TMyMessageDlgFrm>())
{
    ui->setupUi(this);
    setFont(DialogFont());
    ui->cxImage1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(32, 32));
    QPalette memoPalette = ui->cxMemo1->palette();
    memoPalette.setColor(QPalette::Base, palette().color(QPalette::Window));
    ui->cxMemo1->setPalette(memoPalette);

    const std::pair<QPushButton *, ExistingFileChoice> buttons[] = {
        { ui->btnOverwrite, ExistingFileChoice::Overwrite },
        { ui->btnOverwriteAll, ExistingFileChoice::OverwriteAll },
        { ui->btnMerge, ExistingFileChoice::Merge },
        { ui->btnMergeAll, ExistingFileChoice::MergeAll },
        { ui->btnSkip, ExistingFileChoice::Skip },
        { ui->btnSkipAll, ExistingFileChoice::SkipAll },
        { ui->btnCancel, ExistingFileChoice::Cancel },
    };
    for (const auto &[button, choice] : buttons)
        connect(button, &QPushButton::clicked, this, [this, value = choice] { answer(value); });

    CenterOnScreen(*this);
}

TMyMessageDlgFrm::~TMyMessageDlgFrm() = default;

ExistingFileChoice TMyMessageDlgFrm::ask(QWidget *parent, const QString &text)
{
    TMyMessageDlgFrm dialog(parent);
    dialog.setText(text);
    dialog.exec();
    return dialog.Choice;
}

void TMyMessageDlgFrm::setText(const QString &text)
{
    ui->cxMemo1->setPlainText(text);
}

QString TMyMessageDlgFrm::text() const
{
    return ui->cxMemo1->toPlainText();
}

void TMyMessageDlgFrm::answer(ExistingFileChoice choice)
{
    Choice = choice;
    accept();
}

void TMyMessageDlgFrm::reject()
{
    // Closes like a button does; callers read Choice, not the dialog's result.
    answer(ExistingFileChoice::Cancel);
}

} // namespace shopcsv
