/*
 * Presents a job table model to a grid unchanged except for a few columns: the id column gets the
 * caption ID and is read-only, the tick column is shown and edited only as a check box, and the
 * two path columns show their full text as a tooltip.
 */
#include "gui/widgets/JobGridModel.h"

#include <QSqlTableModel>

namespace shopcsv {

JobGridModel::JobGridModel(QSqlTableModel &jobs, const QString &tickColumn, QObject *parent)
    : QIdentityProxyModel(parent)
    , m_jobs(jobs)
    , m_idColumn(jobs.fieldIndex(QStringLiteral("id")))
    , m_tickColumn(jobs.fieldIndex(tickColumn))
    , m_pathColumns { jobs.fieldIndex(QStringLiteral("文件路径")), jobs.fieldIndex(QStringLiteral("图片路径")) }
{
    setSourceModel(&jobs);
}

int JobGridModel::column(const QString &field) const
{
    return m_jobs.fieldIndex(field);
}

QVariant JobGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == m_idColumn && role == Qt::DisplayRole)
        return QStringLiteral("ID");
    return QIdentityProxyModel::headerData(section, orientation, role);
}

QVariant JobGridModel::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && index.column() == m_tickColumn) {
        // Any nonzero stored value counts as ticked.
        if (role == Qt::CheckStateRole)
            return QIdentityProxyModel::data(index, Qt::EditRole).toLongLong() != 0 ? Qt::Checked : Qt::Unchecked;
        // Display and edit roles are empty, so only the check box shows and no editor opens on the
        // stored number.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return QVariant();
    }
    if (role == Qt::ToolTipRole && index.isValid() && m_pathColumns.contains(index.column()))
        return QIdentityProxyModel::data(index, Qt::DisplayRole);
    return QIdentityProxyModel::data(index, role);
}

bool JobGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (index.isValid() && index.column() == m_tickColumn) {
        if (role != Qt::CheckStateRole)
            return false;
        const bool ticked = value.toInt() == Qt::Checked;
        // A tick is written as -1 and a cleared box as 0; any other role on this column is
        // refused.
        return QIdentityProxyModel::setData(index, ticked ? -1 : 0, Qt::EditRole);
    }
    return QIdentityProxyModel::setData(index, value, role);
}

Qt::ItemFlags JobGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QIdentityProxyModel::flags(index);
    if (!index.isValid())
        return result;
    if (index.column() == m_idColumn)
        result &= ~Qt::ItemIsEditable;
    else if (index.column() == m_tickColumn)
        result = (result & ~Qt::ItemIsEditable) | Qt::ItemIsUserCheckable;
    return result;
}

} // namespace shopcsv
