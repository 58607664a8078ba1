#pragma once

#include "core/export/ExistingFileChoice.h"

#include <QDialog>

#include <memory>

namespace shopcsv {

namespace Ui {
class TMyMessageDlgFrm;
}

// The seven-answer question about an export file that exists already.
class TMyMessageDlgFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TMyMessageDlgFrm(QWidget *parent = nullptr);
    ~TMyMessageDlgFrm() override;

    // Shows the question modally and gives the answer; a dismissed window is Cancel.
    static ExistingFileChoice ask(QWidget *parent, const QString &text);

    // The question, shown in cxMemo1.
    void setText(const QString &text);
    QString text() const;

    // The answer; Cancel until a button is pressed.
    ExistingFileChoice Choice = ExistingFileChoice::Cancel;

public slots:
    // Close box, Alt+F4 and Escape: a dismissed question never counts as an
    // answer that writes.
    void reject() override;

private:
    void answer(ExistingFileChoice choice);
    void fitText();

    std::unique_ptr<Ui::TMyMessageDlgFrm> ui;
};

} // namespace shopcsv
