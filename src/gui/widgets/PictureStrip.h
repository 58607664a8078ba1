#pragma once

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

class QHBoxLayout;

namespace shopcsv {

class ThumbnailCache;

// One picture an item names: its name and the file that holds it (empty when
// the picture store lacks it).
struct NamedPicture
{
    QString name;
    QString file;
};

// One picture of a strip: its thumbnail above its name; a missing picture is
// an empty frame marked in the warning colour. A click on a present picture
// activates it.
class PictureFrame final : public QAbstractButton
{
    Q_OBJECT
public:
    // edge: the side of the square the thumbnail is fitted into.
    PictureFrame(const NamedPicture &picture, ThumbnailCache &thumbnails, int edge, QWidget *parent = nullptr);

    const NamedPicture &picture() const { return m_picture; }
    bool isMissing() const { return m_picture.file.isEmpty(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    NamedPicture m_picture;
    ThumbnailCache &m_thumbnails;
    int m_edge;
};

// The pictures of one item side by side, in order, as thumbnails. Hidden
// while the item names none.
class PictureStrip final : public QWidget
{
    Q_OBJECT
public:
    PictureStrip(ThumbnailCache &thumbnails, int edge, QWidget *parent = nullptr);

    void setPictures(const QList<NamedPicture> &pictures);
    QList<PictureFrame *> frames() const { return m_frames; }

signals:
    // A present picture was clicked: the file to open.
    void pictureActivated(const QString &file);

private:
    ThumbnailCache &m_thumbnails;
    int m_edge;
    QHBoxLayout *m_layout;
    QList<PictureFrame *> m_frames;
};

// The colours that mark a picture the store lacks.
QColor MissingPictureBackground();
QColor MissingPictureText();

} // namespace shopcsv
