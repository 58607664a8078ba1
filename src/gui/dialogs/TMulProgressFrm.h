#pragma once

#include "gui/dialogs/ProgressBarSink.h"
#include "gui/dialogs/ProgressWindow.h"

#include <memory>

namespace shopcsv {

namespace Ui {
class TMulProgressFrm;
}

// The progress window of a run over many files: the upper bar counts the
// files, the lower one the rows of the file in hand.
class TMulProgressFrm : public ProgressWindow
{
    Q_OBJECT
public:
    explicit TMulProgressFrm(QWidget *parent = nullptr);
    ~TMulProgressFrm() override;

    // Drives cxProgressBar1 and LblStat1: maximum = number of files, position
    // = files done, text = the file in hand.
    ProgressBarSink &runSink() { return *m_runSink; }
    // Drives cxProgressBar2 and LblStat2; handed to the work on each file.
    ProgressBarSink &fileSink() { return *m_fileSink; }

private:
    std::unique_ptr<Ui::TMulProgressFrm> ui;
    std::unique_ptr<ProgressBarSink> m_runSink;
    std::unique_ptr<ProgressBarSink> m_fileSink;
};

} // namespace shopcsv
