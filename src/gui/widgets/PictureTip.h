#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

class QLabel;

namespace shopcsv {

// A tool tip that shows a picture with its name under it. Like a text tool
// tip it belongs to an area of a widget and goes when the pointer leaves
// that area, or on a click, a key or a turn of the wheel.
class PictureTip final : public QWidget
{
    Q_OBJECT
public:
    // Shows the picture near globalPos for area (in widget's coordinates).
    static void showPicture(
        const QPoint &globalPos, const QImage &image, const QString &caption, QWidget *widget, const QRect &area);
    static void hideTip();
    // The tip on the screen, or nullptr.
    static PictureTip *shown();

    QString caption() const;
    QSize pictureSize() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PictureTip();
    static PictureTip *&instance();

    QLabel *m_image;
    QLabel *m_caption;
    QPointer<QWidget> m_widget;
    QRect m_area;
};

} // namespace shopcsv
