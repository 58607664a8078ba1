#include "gui/dialogs/ProgressWindow.h"

#include "gui/widgets/DialogLook.h"

#include <QCloseEvent>
#include <QProgressBar>

namespace shopcsv {

ProgressWindow::ProgressWindow(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{ }

void ProgressWindow::finishLook(std::initializer_list<QProgressBar *> bars)
{
    setFont(DialogFont());
    // Green segments, like an LED bar.
    for (QProgressBar *bar : bars) {
        bar->setTextVisible(false);
        bar->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid rgb(128, 128, 128); "
                                          "background-color: rgb(255, 255, 255); padding: 1px; }"
                                          "QProgressBar::chunk { background-color: rgb(40, 211, 0); "
                                          "width: 8px; margin: 1px; }"));
    }
    CenterOnScreen(*this);
}

void ProgressWindow::closeEvent(QCloseEvent *event)
{
    // Spontaneous close events come from the user; the run has no way to stop.
    if (event->spontaneous())
        event->ignore();
    else
        QWidget::closeEvent(event);
}

} // namespace shopcsv
