#pragma once

#include <QWidget>

class QLabel;

namespace shopcsv {

class ItemTableView;

// The footer line under a grid view: "合计:" under the tick column and the
// number of rows under the name column ("shown / all" while a filter narrows
// them), then how many items lack a picture, following the columns as they
// are resized or scrolled. The count is the list's own, never counted row by row.
class ItemFooter final : public QWidget
{
    Q_OBJECT
public:
    ItemFooter(ItemTableView *view, const QString &nameField, QWidget *parent = nullptr);

    QLabel *captionLabel() const { return m_caption; }
    QLabel *countLabel() const { return m_count; }
    // A note after the count (empty: none).
    void setHint(const QString &text);
    QLabel *hintLabel() const { return m_hint; }
    // How many items of the category name a picture the store lacks; -1 while not known.
    void setMissingPictures(qint64 items);
    QLabel *missingLabel() const { return m_missing; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateCount();
    void placeLabels();
    void place(QLabel *label, int column);

    ItemTableView *m_view;
    QString m_nameField;
    QLabel *m_caption = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_hint = nullptr;
    QLabel *m_missing = nullptr;
};

} // namespace shopcsv
