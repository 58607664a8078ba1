#pragma once

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

namespace shopcsv::test {

// Closes a shown top-level widget the way the close box or Alt+F4 does: the
// widget gets a spontaneous close event. True when the window accepted it.
inline bool closeFromWindowSystem(QWidget &widget)
{
    QCloseEvent event;
    QCoreApplication::sendEvent(widget.windowHandle(), &event);
    return event.isAccepted();
}

} // namespace shopcsv::test
