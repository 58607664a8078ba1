#pragma once

#include <QWidget>

#include <initializer_list>

class QProgressBar;

namespace shopcsv {

// A window that shows a run on the GUI thread. It has no title-bar buttons
// and ignores the user's attempts to close it (Alt+F4, the window manager);
// the program closes or deletes it when the run ends.
class ProgressWindow : public QWidget
{
    Q_OBJECT
protected:
    explicit ProgressWindow(QWidget *parent);

    // Font, bar colours and place on the desktop, after setupUi.
    void finishLook(std::initializer_list<QProgressBar *> bars);

    void closeEvent(QCloseEvent *event) override;
};

} // namespace shopcsv
