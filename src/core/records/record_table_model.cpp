/*
 * Presents one record table of TVantryData to Qt views as a read-only table model. The shown order
 * is a vector of rowids read in the data's order, and it is rebuilt on first use after a reset.
 * The view receives rows in batches through fetchMore, while the values are read by rowid a page
 * at a time into a bounded cache. An appended row is placed into the order by binary search and
 * drops only the cached pages from its row on. Sorting, allowed only for the process table, is
 * handed to TVantryData.
 */
#include "record_table_model.h"
#include "record_values.h"
#include "sqlite_statement.h"
#include "vantry_data.h"

#include <QDateTime>

#include <algorithm>

namespace vantry::core {

namespace {

// The number of rows read together by RowAt into one cached page.
constexpr int PageSize = 256;
// On reaching this many pages the whole cache is dropped, so at most 64 × 256 rows are held.
constexpr int MaxCachedPages = 64;

} // namespace

std::vector<GridColumn> ProcessGridColumns()
{
    // Entries with true as the third value are flagged hidden, which IsColumnHidden reports to the
    // view.
    return {
        { "No", "No" },
        { "ProcessType", "Process Type" },
        { "SourceFile", "Source File" },
        { "SourceFileType", "Source File Type" },
        { "SourceFileSizeAsString", "Source File Size" },
        { "SourceFileDate", "Source File Date" },
        { "DestinationFile", "DestinationFile" },
        { "DestinationFileSize", "Destination Size in Byte" },
        { "DestinationFileSizeAsString", "Destination File Size" },
        { "DestinationFileDate", "Destination File Date" },
        { "ProcessDate", "Process Date" },
        { ProcessStartTimeField(), QStringLiteral("Pr") + QChar(0x043E) + QStringLiteral("cess Start Time") },
        { "ProcessEndTime", "Process End Time" },
        { "ProcessTime", "Process Time" },
        { "SourceFileSize", "Source Size in Byte", true },
        { "DestinationFileType", "DestinationFileType", true },
        { "CurrentDate", "Date", true },
    };
}

std::vector<GridColumn> FilesGridColumns()
{
    return {
        { "No", "No" },
        { "FileName", "File Name" },
        { "FileType", "File Type" },
        { "FileSize", "File Size" },
        { "FileDate", "File Date" },
        { "Date", "Current Date" },
        { "Time", "Current Time" },
    };
}

std::vector<GridColumn> HistoryGridColumns()
{
    return { { "Folder", "Folder" } };
}

RecordTableModel::RecordTableModel(TVantryData& data, RecordTable table, std::vector<GridColumn> columns)
    : data_(data)
    , table_(table)
    , columns_(std::move(columns))
{
    // Every column must name a field of the table. A wrong name throws here rather than producing
    // an empty column later.
    const TableDef& def = TableDefinition(table_);
    QStringList names;
    for (const GridColumn& column : columns_) {
        const FieldDef* field = def.Find(column.field);
        if (!field)
            throw std::invalid_argument(
                "The table " + def.name.toStdString() + " has no field " + column.field.toStdString());
        fields_.push_back(field);
        names << column.field;
    }
    // One prepared statement reads a row's shown fields, in column order. RowAt rebinds it for
    // each rowid.
    readRow_ = std::make_unique<SqliteStatement>(data_.Connection().Handle(),
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
            .arg(FieldListSql(names), QuoteIdentifier(def.name)));
    connect(&data_, &TVantryData::RowAppended, this, &RecordTableModel::OnRowAppended);
    connect(&data_, &TVantryData::TableReset, this, &RecordTableModel::OnTableReset);
}

RecordTableModel::~RecordTableModel() = default;

void RecordTableModel::EnsureOrder() const
{
    // When the order is not stale, the cached rowids, pages and fetched_ are kept as they are.
    if (!stale_)
        return;
    stale_ = false;
    pages_.clear();
    rowIds_.clear();
    rowIds_.reserve(static_cast<std::size_t>(data_.RowCount(table_)));
    SqliteStatement order(data_.Connection().Handle(),
        QStringLiteral("SELECT rowid FROM %1 ORDER BY %2")
            .arg(QuoteIdentifier(TableDefinition(table_).name), data_.OrderSql(table_)));
    while (order.Step())
        rowIds_.push_back(order.ColumnInt64(0));
    // After a rebuild only the first FetchBatch rows are offered, and fetchMore exposes the rest.
    fetched_ = std::min(static_cast<int>(rowIds_.size()), FetchBatch);
}

int RecordTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    EnsureOrder();
    // Only the fetched rows count, not the whole table.
    return fetched_;
}

int RecordTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

bool RecordTableModel::canFetchMore(const QModelIndex& parent) const
{
    if (parent.isValid())
        return false;
    EnsureOrder();
    return fetched_ < static_cast<int>(rowIds_.size());
}

void RecordTableModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // The last batch is cut to the rows that remain.
    const int more = std::min(FetchBatch, static_cast<int>(rowIds_.size()) - fetched_);
    beginInsertRows(QModelIndex(), fetched_, fetched_ + more - 1);
    fetched_ += more;
    endInsertRows();
}

const RecordTableModel::Row& RecordTableModel::RowAt(int row) const
{
    const int page = row / PageSize;
    auto found = pages_.find(page);
    if (found == pages_.end()) {
        // The cache is cleared whole rather than losing a single page.
        if (pages_.size() >= MaxCachedPages)
            pages_.clear();
        std::vector<Row> rows;
        const int first = page * PageSize;
        // The last page may be short: with 300 rowids, page 1 holds rows 256 to 299.
        const int last = std::min(first + PageSize, static_cast<int>(rowIds_.size()));
        rows.reserve(static_cast<std::size_t>(last - first));
        for (int r = first; r < last; ++r) {
            readRow_->BindInt64(1, rowIds_[static_cast<std::size_t>(r)]);
            Row values(fields_.size());
            // A rowid with no row left keeps null QVariants in place of its values.
            if (readRow_->Step()) {
                for (std::size_t c = 0; c < fields_.size(); ++c)
                    values[c] = ReadFieldValue(*readRow_, static_cast<int>(c), *fields_[c]);
            }
            // The statement is reset so that the next bind can run it again.
            readRow_->Reset();
            rows.push_back(std::move(values));
        }
        found = pages_.insert(page, std::move(rows));
    }
    // This is the position inside the page: row 300 is entry 44 of page 1.
    return found.value()[static_cast<std::size_t>(row - page * PageSize)];
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const
{
    // rowCount runs EnsureOrder, so rowIds_ is current before RowAt uses it.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const QVariant& value = RowAt(index.row())[static_cast<std::size_t>(index.column())];
    // Only the display role formats date-times, and only to seconds. The edit role returns the
    // full value.
    if (role == Qt::DisplayRole && value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    return value;
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return columns_[static_cast<std::size_t>(section)].caption;
}

Qt::ItemFlags RecordTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool RecordTableModel::Sortable() const
{
    return table_ == RecordTable::ProcessDataSet;
}

void RecordTableModel::sort(int column, Qt::SortOrder order)
{
    if (!Sortable() || column < 0 || column >= columnCount())
        return;
    // Qt's sort order maps onto the data's ascending flag.
    data_.SortProcessDataSet(FieldOf(column), order == Qt::AscendingOrder);
}

void RecordTableModel::TitleClick(int column)
{
    if (!Sortable() || column < 0 || column >= columnCount())
        return;
    // Direction flips on each click, and the single flag is shared by all columns, so clicking
    // another column continues the alternation.
    const bool ascending = sortKey_;
    sortKey_ = !sortKey_;
    data_.SortProcessDataSet(FieldOf(column), ascending);
}

bool RecordTableModel::IsColumnHidden(int column) const
{
    return column >= 0 && column < columnCount() && columns_[static_cast<std::size_t>(column)].hidden;
}

QString RecordTableModel::FieldOf(int column) const
{
    return column >= 0 && column < columnCount() ? columns_[static_cast<std::size_t>(column)].field
                                                 : QString();
}

void RecordTableModel::OnRowAppended(RecordTable table, qint64 rowId)
{
    if (table != table_)
        return;
    // A stale order is reread on next access anyway, so a plain reset is enough.
    if (stale_) {
        beginResetModel();
        endResetModel();
        return;
    }
    // The row's place in the shown order, found in a few comparisons: reading the
    // whole order again would cost a long history's worth of rows per append.
    const auto place = std::upper_bound(rowIds_.begin(), rowIds_.end(), rowId,
        [this](qint64 added, qint64 shown) { return data_.CompareInOrder(table_, added, shown) < 0; });
    // upper_bound puts the new row after every row that compares equal to it. This relies on
    // rowIds_ being sorted by CompareInOrder.
    const int row = static_cast<int>(place - rowIds_.begin());
    // This is taken before the insert: when every row was shown, the new row is shown too, even at
    // the end.
    const bool allShown = fetched_ == static_cast<int>(rowIds_.size());
    rowIds_.insert(place, rowId);
    // Pages from this row on now hold other rows.
    for (auto page = pages_.begin(); page != pages_.end();)
        page = page.key() >= row / PageSize ? pages_.erase(page) : std::next(page);
    // A row landing beyond the fetched part while more rows remain is not announced. For example,
    // with 100 of 500 fetched, row 300 waits for fetchMore.
    if (row < fetched_ || allShown) {
        beginInsertRows(QModelIndex(), row, row);
        ++fetched_;
        endInsertRows();
    }
}

void RecordTableModel::OnTableReset(RecordTable table)
{
    if (table != table_)
        return;
    // stale_ is set between begin and end so that the view's queries after endResetModel rebuild
    // the order.
    beginResetModel();
    stale_ = true;
    pages_.clear();
    endResetModel();
}

} // namespace vantry::core
