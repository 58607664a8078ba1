#pragma once

#include <QIdentityProxyModel>

class QSqlTableModel;

namespace shopcsv {

// The row height of both job grids.
constexpr int JobGridRowHeight = 20;

// A job list (ImFile or ExFile) as its grid shows it: the id captioned "ID"
// and read-only, the pictures column as a tick box (stored as -1 or 0), every
// other cell editable. Edits go straight to the table model, which stores them.
// A path cell gives its whole path as its tooltip (the grid elides it).
class JobGridModel final : public QIdentityProxyModel
{
    Q_OBJECT
public:
    JobGridModel(QSqlTableModel &jobs, const QString &tickColumn, QObject *parent = nullptr);

    // The column of a field of the table; -1 when there is none.
    int column(const QString &field) const;

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QSqlTableModel &m_jobs;
    int m_idColumn;
    int m_tickColumn;
    QList<int> m_pathColumns;
};

} // namespace shopcsv
