/*
 * Passes the job table through unchanged except for two columns: `id` is read-only and headed
 * "ID", and the pictures column becomes a tick box. Both column positions are looked up once, by
 * field name, in the constructor.
 */
#include "export/ExportJobGridModel.h"

#include <QSqlRecord>
#include <QSqlTableModel>

namespace shopcsv {

ExportJobGridModel::ExportJobGridModel(QSqlTableModel &jobs, QObject *parent)
    : QIdentityProxyModel(parent)
    , m_jobs(jobs)
{
    setSourceModel(&jobs);
    m_idColumn = column(QStringLiteral("id"));
    m_picturesColumn = column(QStringLiteral("导出图片"));
}

int ExportJobGridModel::column(const QString &field) const
{
    return m_jobs.record().indexOf(field);
}

QVariant ExportJobGridModel::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && index.column() == m_picturesColumn) {
        // Any non-zero stored value, -1 included, reads as ticked; the number itself is hidden
        // from display and editing.
        const bool on = QIdentityProxyModel::data(index, Qt::EditRole).toLongLong() != 0;
        if (role == Qt::CheckStateRole)
            return on ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return QVariant();
    }
    return QIdentityProxyModel::data(index, role);
}

bool ExportJobGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (index.isValid() && index.column() == m_picturesColumn) {
        // Only tick changes are written; a value typed or pasted into this column is refused.
        if (role != Qt::CheckStateRole)
            return false;
        const bool on = value.toInt() == Qt::Checked;
        // Ticked is stored as -1 and unticked as 0.
        return QIdentityProxyModel::setData(index, on ? -1 : 0, Qt::EditRole);
    }
    return QIdentityProxyModel::setData(index, value, role);
}

Qt::ItemFlags ExportJobGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    if (index.column() == m_idColumn)
        f &= ~Qt::ItemIsEditable;
    else if (index.column() == m_picturesColumn)
        f = (f & ~Qt::ItemIsEditable) | Qt::ItemIsUserCheckable;
    return f;
}

QVariant ExportJobGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == m_idColumn && role == Qt::DisplayRole)
        return QStringLiteral("ID");
    return QIdentityProxyModel::headerData(section, orientation, role);
}

} // namespace shopcsv
