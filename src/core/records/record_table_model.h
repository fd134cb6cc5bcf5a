#pragma once

#include "record_tables.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QVariant>

#include <memory>
#include <vector>

namespace vantry::core {

class SqliteStatement;
class TVantryData;
enum class RecordTable;

struct GridColumn {
    QString field;
    QString caption;
    bool hidden = false;
};

// The columns of the main window's process grid, the package window's file grid
// and the folder history, with their captions; hidden columns come last.
std::vector<GridColumn> ProcessGridColumns();
std::vector<GridColumn> FilesGridColumns();
std::vector<GridColumn> HistoryGridColumns();

// A read-only grid model over one record table. The row order is read at once
// (row ids only); the rows themselves are read page by page when shown, and the
// view is offered them in batches through canFetchMore/fetchMore.
class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int FetchBatch = 1000;

    RecordTableModel(TVantryData& data, RecordTable table, std::vector<GridColumn> columns);
    ~RecordTableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Only the process grid sorts; other tables keep their order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    bool IsColumnHidden(int column) const;
    QString FieldOf(int column) const;

    // A click on a column title: ascending and descending in turn, starting with
    // ascending after SetSortKey(true).
    void TitleClick(int column);
    bool SortKey() const { return sortKey_; }
    void SetSortKey(bool ascendingNext) { sortKey_ = ascendingNext; }

private:
    using Row = std::vector<QVariant>;

    void OnRowAppended(RecordTable table, qint64 rowId);
    void OnTableReset(RecordTable table);
    void EnsureOrder() const;
    const Row& RowAt(int row) const;
    bool Sortable() const;

    TVantryData& data_;
    RecordTable table_;
    std::vector<GridColumn> columns_;
    std::vector<const FieldDef*> fields_;
    std::unique_ptr<SqliteStatement> readRow_;
    bool sortKey_ = true;

    mutable bool stale_ = true; // the row order must be read again
    mutable std::vector<qint64> rowIds_;
    mutable int fetched_ = 0;
    mutable QHash<int, std::vector<Row>> pages_;
};

} // namespace vantry::core
