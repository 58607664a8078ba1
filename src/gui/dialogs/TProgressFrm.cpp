/*
 * Builds the one-bar progress window, plus a `ProgressBarSink` over its bar and label, once
 * `setupUi` has created both of them.
 */
#include "gui/dialogs/TProgressFrm.h"

#include "ui_TProgressFrm.h"

namespace shopcsv {

TProgressFrm::TProgressFrm(QWidget *parent)
    : ProgressWindow(parent)
    , ui(std::make_unique<Ui::TProgressFrm>())
{
    ui->setupUi(this);
    finishLook({ ui->cxProgressBar });
    m_sink = std::make_unique<ProgressBarSink>(ui->cxProgressBar, ui->LblStat);
}

TProgressFrm::~TProgressFrm() = default;

} // namespace shopcsv
