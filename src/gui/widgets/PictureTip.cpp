/*
 * Keeps one tool-tip window, made on first use, that shows a picture above its caption.
 * showPicture fills it, places it next to the pointer for an area of a widget, and installs it as
 * an event filter on the whole application. eventFilter hides it when the pointer leaves that
 * area, or on a press, key, wheel, window deactivation or focus loss, and hideTip removes the
 * filter again. The single instance is held in a function-local static pointer and is deleted when
 * the application is about to quit.
 */
#include "gui/widgets/PictureTip.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>

namespace shopcsv {

PictureTip::PictureTip()
    : QWidget(nullptr, Qt::ToolTip | Qt::BypassGraphicsProxyWidget)
    , m_image(new QLabel(this))
    , m_caption(new QLabel(this))
{
    setObjectName(QStringLiteral("PictureTip"));
    // Mouse events pass through to whatever lies below, so the tip never takes over the hover it
    // reacts to.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Borrows the colours and font of the text tool tip so that both kinds of tip look alike.
    setPalette(QToolTip::palette());
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    m_image->setAlignment(Qt::AlignCenter);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFont(QToolTip::font());
    layout->addWidget(m_image);
    layout->addWidget(m_caption);
}

PictureTip *&PictureTip::instance()
{
    // Returned by reference so that showPicture can create the tip and the quit handler can reset
    // it.
    static PictureTip *tip = nullptr;
    return tip;
}

PictureTip *PictureTip::shown()
{
    PictureTip *tip = instance();
    // nullptr both before the first tip is made and while the tip is hidden.
    return tip && tip->isVisible() ? tip : nullptr;
}

QString PictureTip::caption() const
{
    return m_caption->text();
}

QSize PictureTip::pictureSize() const
{
    return m_image->pixmap().size();
}

void PictureTip::showPicture(
    const QPoint &globalPos, const QImage &image, const QString &caption, QWidget *widget, const QRect &area)
{
    PictureTip *&tip = instance();
    if (!tip) {
        tip = new PictureTip;
        // Goes with the application's last window.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            // The tip has no parent, so nothing else deletes it; resetting the pointer keeps shown
            // and hideTip from touching freed memory.
            delete instance();
            instance() = nullptr;
        });
    }
    // Hides any text tool tip so that the two never show at the same time.
    QToolTip::hideText();
    tip->m_image->setPixmap(QPixmap::fromImage(image));
    tip->m_caption->setText(caption);
    tip->m_widget = widget;
    tip->m_area = area;
    // Sized before it is placed, because the screen clamp below needs its width and height.
    tip->adjustSize();
    // Below and right of the pointer, kept on its screen.
    QPoint at = globalPos + QPoint(2, 16);
    if (const QScreen *screen = QGuiApplication::screenAt(globalPos)) {
        const QRect room = screen->availableGeometry();
        // Example: with the pointer at x 1900, a screen right edge at 1919 and a 300-wide tip, x
        // becomes 1619.
        at.setX(std::min(at.x(), room.right() - tip->width()));
        // If the tip would run past the bottom, it goes above the pointer instead, 4 pixels clear
        // of it.
        if (at.y() + tip->height() > room.bottom())
            at.setY(globalPos.y() - 4 - tip->height());
    }
    tip->move(at);
    // The filter sees the events of every object, so a click or key anywhere in the application
    // reaches it.
    qApp->installEventFilter(tip);
    tip->show();
}

void PictureTip::hideTip()
{
    if (PictureTip *tip = instance()) {
        qApp->removeEventFilter(tip);
        tip->hide();
    }
}

bool PictureTip::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        // Checks the pointer against the area in the widget's own coordinates; if the widget is
        // gone (the QPointer is null), the tip hides as well.
        if (!m_widget || !m_area.contains(m_widget->mapFromGlobal(QCursor::pos())))
            hideTip();
        break;
    case QEvent::Leave:
        // Only leaving the owning widget counts; Leave events of other widgets are ignored.
        if (watched == m_widget)
            hideTip();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::WindowDeactivate:
    case QEvent::FocusOut:
        hideTip();
        break;
    default:
        break;
    }
    // Never consumes an event: the click or key that hides the tip still reaches its target.
    return false;
}

} // namespace shopcsv
