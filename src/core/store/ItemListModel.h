#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QStringList>

namespace shopcsv {

class TDm;

// The items of one category in one item table, as the grids show them. Rows
// are read a page at a time when they are looked at and only a few pages are
// kept, so a category of 100,000 items opens at once and memory stays small.
// The editable columns (选择, and 宝贝描述 of the Taobao list) are written to
// the table as soon as they are edited. A name filter narrows the rows to
// those whose name contains a text; the rows are still read a page at a time.
class ItemListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // orderKey sorts the list; rowKey identifies a row (ties of orderKey go by
    // it); nameColumn is the column the name filter searches.
    ItemListModel(TDm &dm, const QString &table, const QString &orderKey, const QString &rowKey,
        const QString &nameColumn, const QStringList &editableColumns, QObject *parent = nullptr);

    const QString &table() const { return m_table; }
    // Closes the list and opens it on the rows of the category. Throws StoreError.
    void openCategory(const QString &idText);
    void close();
    bool isOpen() const { return !m_categoryId.isEmpty(); }
    // Runs the list's statement again (opens nothing when it is closed). Throws StoreError.
    void requery();
    QString statement() const;

    // Makes the first row whose column equals value current; keeps the current
    // row and returns false when there is none. Throws StoreError.
    bool locate(const QString &column, qint64 value);
    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row);
    QVariant currentValue(const QString &column) const;
    QVariant value(int row, const QString &column) const;
    // The number of rows of the list (those the filter lets through).
    qint64 totalRows() const { return m_totalRows; }
    // The number of rows of the category, whatever the filter.
    qint64 categoryRows() const { return m_categoryRows; }

    // Shows only the rows whose name column contains text (outer blanks
    // dropped), Latin letters compared without case, every other character
    // as it is; an empty text shows every row. An open list is read again.
    // The filter stays when the list opens another category. Throws StoreError.
    void setNameFilter(const QString &text);
    const QString &nameFilter() const { return m_nameFilter; }
    bool isFiltered() const { return !m_nameFilter.isEmpty(); }
    const QString &nameColumn() const { return m_nameColumn; }
    // The columns of the table, in order.
    const QSqlRecord &record() const { return m_record; }
    // The values of one column for the given rows, read in one pass. Throws StoreError.
    QVariantList columnValues(const QString &column, const QList<int> &rows) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Reads the rows again when they are next looked at (the table changed
    // behind the list; the row count and order stay).
    void forgetRows();

signals:
    void currentRowChanged(int row);
    // A tick box changed an item's tick in every item table.
    void itemTicksWritten();
    // An edit the table refused; the cell keeps its stored value.
    void editFailed(const QString &message);
    // The category's rows were read anew (opened or requeried), not only
    // filtered otherwise.
    void categoryRowsRead();

private:
    static constexpr int PageSize = 256;
    static constexpr int PagesKept = 64;
    using Page = QList<QVariantList>;

    void runStatement(bool countCategory);
    // "cID =<id>", and the name filter's condition when there is one.
    QString condition() const;
    // Binds the filter's pattern, when there is one, as the next value.
    template<typename Query> void bindFilter(Query &query) const;
    bool isCheckColumn(int column) const { return column == m_checkColumn; }
    const QVariantList *rowValues(int row) const;
    // Reads one page of the list; false (with the engine's message in *err
    // when given) when the statement fails.
    bool readPage(int pageNumber, Page *page, QString *err) const;
    // Keeps a page read, dropping the one used longest ago when too many are kept.
    QHash<int, Page>::iterator keepPage(int pageNumber, Page page) const;
    QString orderClause() const;

    TDm &m_dm;
    QString m_table;
    QString m_orderKey;
    QString m_rowKey;
    QString m_nameColumn;
    QStringList m_editableColumns;
    QString m_categoryId;
    QString m_nameFilter;
    int m_currentRow = -1;
    int m_checkColumn = -1;
    qint64 m_totalRows = 0;
    qint64 m_categoryRows = 0;
    QSqlRecord m_record;
    // Pages read, by page number, and the order they were last used in.
    mutable QHash<int, Page> m_pages;
    mutable QList<int> m_pageUse;
};

// Which item lists an operation works on.
enum class ItemLists : int {
    All = 0,
    Base = 1,
    Baby = 2,
    PP = 3,
};

// Opens the selected lists on the category's rows and moves each to the row
// whose key equals keyValue. Throws StoreError.
void OpenItemLists(TDm &dm, const QString &idText, qint64 keyValue, ItemLists which);
// Re-runs the selected lists (opening closed ones on their last category) and
// moves each to the row whose own key (bID, ID, pID) equals keyValue.
void RefreshItemLists(TDm &dm, qint64 keyValue, ItemLists which);

} // namespace shopcsv
