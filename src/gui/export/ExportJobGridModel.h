#pragma once

#include <QIdentityProxyModel>

class QSqlTableModel;

namespace shopcsv {

// The job list ExFile as the export dialog's grid shows it: the row number
// "ID" read-only, 导出图片 as a tick box that stores -1/0, every other cell
// editable and stored at once by the underlying table model.
class ExportJobGridModel final : public QIdentityProxyModel
{
    Q_OBJECT
public:
    explicit ExportJobGridModel(QSqlTableModel &jobs, QObject *parent = nullptr);

    // Columns of the table, by field name; -1 when there is none.
    int column(const QString &field) const;

    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QSqlTableModel &m_jobs;
    int m_idColumn = -1;
    int m_picturesColumn = -1;
};

} // namespace shopcsv
