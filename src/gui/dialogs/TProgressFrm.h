#pragma once

#include "gui/dialogs/ProgressBarSink.h"
#include "gui/dialogs/ProgressWindow.h"

#include <memory>

namespace shopcsv {

namespace Ui {
class TProgressFrm;
}

// The progress window of a run over one file: one bar and its text. The
// caller sets the caption, shows it without making it modal and hands sink()
// to the work.
class TProgressFrm : public ProgressWindow
{
    Q_OBJECT
public:
    explicit TProgressFrm(QWidget *parent = nullptr);
    ~TProgressFrm() override;

    // Drives cxProgressBar and LblStat.
    ProgressBarSink &sink() { return *m_sink; }

private:
    std::unique_ptr<Ui::TProgressFrm> ui;
    std::unique_ptr<ProgressBarSink> m_sink;
};

} // namespace shopcsv
