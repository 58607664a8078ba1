/*
 * Builds the two-bar progress window. After `setupUi` creates the widgets, `cxProgressBar1` with
 * `LblStat1` and `cxProgressBar2` with `LblStat2` each get their own `ProgressBarSink`.
 */
#include "gui/dialogs/TMulProgressFrm.h"

#include "ui_TMulProgressFrm.h"

namespace shopcsv {

TMulProgressFrm::TMulProgressFrm(QWidget *parent)
    : ProgressWindow(parent)
    , ui(std::make_unique<Ui::TMulProgressFrm>())
{
    ui->setupUi(this);
    finishLook({ ui->cxProgressBar1, ui->cxProgressBar2 });
    m_runSink = std::make_unique<ProgressBarSink>(ui->cxProgressBar1, ui->LblStat1);
    m_fileSink = std::make_unique<ProgressBarSink>(ui->cxProgressBar2, ui->LblStat2);
}

TMulProgressFrm::~TMulProgressFrm() = default;

} // namespace shopcsv
