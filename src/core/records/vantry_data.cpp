/*
 * Keeps the record tables in a private in-memory SQLite database, with one reusable TableInsert
 * per table, a cached row count per table and the grid models. Rows go in through AppendRow, which
 * pads a QVariantList to the table's fields, or through a RowBinder chain; both end in
 * InsertBoundRow, which adds one to the cached count and emits RowAppended with the new rowid.
 * SortProcessDataSet replaces the process table's index, its ORDER BY text and a prepared
 * comparison statement. OrderSql and CompareInOrder hand that order to the models and to Rows.
 * Counts are tracked rather than queried, so RecountRows must follow any change that bypasses
 * these methods.
 */
#include "vantry_data.h"
#include "record_formats.h"
#include "record_table_model.h"
#include "record_values.h"
#include "row_binder.h"
#include "sqlite_functions.h"
#include "sqlite_statement.h"
#include "table_insert.h"

#include "core/util/file_utils.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <stdexcept>

namespace vantry::core {

namespace {

// Relies on the enumerators being 0 to 5 in order, matching the slots of inserts_ and rowCounts_;
// the constructor casts the other way.
constexpr std::size_t Index(RecordTable table)
{
    return static_cast<std::size_t>(table);
}

QString TableName(RecordTable table)
{
    return QuoteIdentifier(TableDefinition(table).name);
}

// An invalid QVariant for a missing file or an invalid time lets the caller store NULL.
QVariant LastModified(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QVariant();
    const QDateTime moment = info.lastModified();
    return moment.isValid() ? QVariant(moment) : QVariant();
}

QStringView FileName(const QString& path)
{
    // With no '/', lastIndexOf gives -1 and mid(0) returns the whole path; "a/b.txt" gives
    // "b.txt".
    return QStringView(path).mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ProcessTypeText(std::uint16_t kind)
{
    // Kinds 1, 3 and 5 share one text, and 2, 4 and 6 share the other; any other kind gives a null
    // QString.
    switch (kind) {
    case 1:
    case 3:
    case 5:
        return QStringLiteral("Encript file");
    case 2:
    case 4:
    case 6:
        return QStringLiteral("Decript file");
    default:
        return QString();
    }
}

} // namespace

const TableDef& TableDefinition(RecordTable table)
{
    switch (table) {
    case RecordTable::ProcessDataSet:
        return ProcessTableDef();
    case RecordTable::FilesDataSet:
        return FilesTableDef();
    case RecordTable::PacketDataSet:
        return PacketTableDef();
    case RecordTable::EncriptedData:
        return EncriptedDataTableDef();
    case RecordTable::EncryptedProcess:
        return EncryptedProcessTableDef();
    case RecordTable::HistoryDataSet:
        return HistoryTableDef();
    }
    // Reached only for a value outside the enumerators, such as one cast from an out-of-range
    // integer.
    throw std::invalid_argument("unknown record table");
}

TVantryData::TVantryData(QObject* parent)
    : QObject(parent)
    , connection_(SqliteConnection::OpenMemory())
{
    // A failure here aborts construction with the connection's last error message.
    if (!RegisterRecordFunctions(connection_.Handle()))
        throw SqliteError(connection_.LastError().toStdString());
    // In the order the main window opens them.
    for (RecordTable table :
        { RecordTable::ProcessDataSet, RecordTable::FilesDataSet, RecordTable::PacketDataSet,
            RecordTable::EncriptedData, RecordTable::EncryptedProcess, RecordTable::HistoryDataSet })
        connection_.Execute(CreateTableSql(TableDefinition(table)));

    // The tables must exist before their INSERTs can be prepared; slot i serves the table whose
    // enumerator is i.
    for (std::size_t i = 0; i < inserts_.size(); ++i) {
        const TableDef& def = TableDefinition(static_cast<RecordTable>(i));
        inserts_[i] = std::make_unique<TableInsert>(connection_.Handle(), def, def.FieldNames());
    }

    // The models take *this and are built only once the tables and inserts exist.
    processSource_
        = std::make_unique<RecordTableModel>(*this, RecordTable::ProcessDataSet, ProcessGridColumns());
    filesSource_ = std::make_unique<RecordTableModel>(*this, RecordTable::FilesDataSet, FilesGridColumns());
    historySource_
        = std::make_unique<RecordTableModel>(*this, RecordTable::HistoryDataSet, HistoryGridColumns());
}

TVantryData::~TVantryData()
{
    // The models and statements go before the connection they use.
    compareKeys_.reset();
    processSource_.reset();
    filesSource_.reset();
    historySource_.reset();
    for (auto& insert : inserts_)
        insert.reset();
}

qint64 TVantryData::AppendRow(RecordTable table, const QVariantList& values)
{
    const TableDef& def = TableDefinition(table);
    // Values beyond the table's fields are ignored, and missing trailing ones become invalid
    // QVariants.
    RowBinder row(*inserts_[Index(table)], def);
    for (std::size_t i = 0; i < def.fields.size(); ++i)
        row.Value(
            i < static_cast<std::size_t>(values.size()) ? values[static_cast<qsizetype>(i)] : QVariant());
    return InsertBoundRow(table);
}

qint64 TVantryData::InsertBoundRow(RecordTable table)
{
    // Insert throws before the count changes, so a failed row leaves RowCount as it was.
    inserts_[Index(table)]->Insert();
    ++rowCounts_[Index(table)];
    // Read right after the insert, before anything else on this connection can insert.
    const qint64 rowId = sqlite3_last_insert_rowid(connection_.Handle());
    emit RowAppended(table, rowId);
    return rowId;
}

bool TVantryData::AddProcessInfoToDB(const ProcessRecordInput& input, const ProcessRecordSources& sources)
{
    // Size, date and checksum of each file from one opening of it.
    const FileFacts source = ReadFileFacts(input.sourcePath);
    const FileFacts target = ReadFileFacts(input.targetPath);
    // A zero size for either file stops the method before any value is bound.
    if (source.size == 0 || target.size == 0)
        return false;
    // A missing or unreadable file leaves both checksums 0.
    const bool summed = source.checkSum && target.checkSum;

    ReloadTimeZone();
    const WallClock now = LocalWallClock(QDateTime::currentMSecsSinceEpoch());
    // A missing modification time becomes a null QString.
    const auto stored = [](const std::optional<std::int64_t>& ms) {
        return ms ? ToStoredDateTime(LocalWallClock(*ms)) : QString();
    };

    // The type name depends on the file name alone, and a processed file keeps its name.
    const QString sourceType = FileTypeName(input.sourcePath);
    // Only the last path components are compared; when they match, the second type lookup is
    // skipped.
    const QString targetType = FileName(input.targetPath) == FileName(input.sourcePath)
        ? sourceType
        : FileTypeName(input.targetPath);

    RowBinder row(*inserts_[Index(RecordTable::ProcessDataSet)], ProcessTableDef());
    // The number is the cached count plus one, so after 4 rows the new row gets 5, and numbering
    // restarts at 1 after EmptyTable.
    row.Integer(RowCount(RecordTable::ProcessDataSet) + 1)
        .Text(ProcessTypeText(input.kind))
        .Text(input.sourcePath)
        .Text(sourceType)
        .Integer(source.size)
        .Text(SizeToText(source.size))
        .StoredDateTime(stored(source.modifiedMs))
        .Integer(summed ? *source.checkSum : 0)
        .Text(sources.FileHash(input.sourcePath))
        .Text(input.targetPath)
        .Text(targetType)
        .Integer(target.size)
        .Text(SizeToText(target.size))
        .StoredDateTime(stored(target.modifiedMs))
        .Integer(summed ? *target.checkSum : 0)
        .Text(sources.FileHash(input.targetPath))
        .StoredDateTime(ToStoredDateTime(now))
        .Text(LongDate(now.Date()))
        .Text(TimeWithMs(input.processStart))
        .Text(TimeWithMs(input.processEnd))
        .Text(DurationAsTimeOfDay(input.processStart, input.processEnd))
        .Text(input.userId)
        .Null() // Note
        .Text(sources.CipherText())
        .Text(sources.HashText());
    InsertBoundRow(RecordTable::ProcessDataSet);
    return true;
}

void TVantryData::AddFileToDB(const FileRecordInput& input)
{
    QString type = FileTypeName(input.sourcePath);
    // An empty type name is replaced by "File folder".
    if (type.isEmpty())
        type = QStringLiteral("File folder");
    const QVariant modified = LastModified(input.sourcePath);
    const QDateTime now = QDateTime::currentDateTime();
    // The values are matched to the table's fields by position; the modification date is NULL when
    // it is unknown.
    const QVariantList row {
        RowCount(RecordTable::FilesDataSet) + 1,
        input.sourcePath,
        type,
        FileSizeText(input.sourcePath),
        modified.isValid() ? QVariant(FileDateText(modified.toDateTime())) : QVariant(),
        ShortDate(now.date()),
        TimeWithMs(now),
        input.userId,
        input.fileNote,
    };
    AppendRow(RecordTable::FilesDataSet, row);
}

void TVantryData::AddFolderToDB(const QString& folder)
{
    // A history row holds only the folder; AppendRow fills the remaining fields with invalid
    // QVariants.
    AppendRow(RecordTable::HistoryDataSet, { folder });
}

void TVantryData::SortProcessDataSet(const QString& field, bool ascending)
{
    // The field is checked before it is spliced into SQL and before anything is dropped, so an
    // unknown name leaves the current order intact.
    if (!ProcessTableDef().Find(field))
        throw std::invalid_argument("The process history has no field " + field.toStdString());
    // The old order is dropped first; if CREATE INDEX then throws, the table reads in rowid order
    // and compareKeys_ stays empty.
    if (!processIndex_.isEmpty())
        connection_.Execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QuoteIdentifier(processIndex_)));
    processIndex_.clear();
    processOrder_.clear();
    compareKeys_.reset();

    // For a field "F", the index is "Sort" when ascending and "F_DESC" when descending.
    const QString name = ascending ? QStringLiteral("Sort") : field + QStringLiteral("_DESC");
    const QString key = QStringLiteral("%1 COLLATE %2%3")
                            .arg(QuoteIdentifier(field), QString::fromLatin1(CaseInsensitiveCollation),
                                ascending ? QString() : QStringLiteral(" DESC"));
    connection_.Execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                            .arg(QuoteIdentifier(name), TableName(RecordTable::ProcessDataSet), key));
    processIndex_ = name;
    // Appending rowid makes the ORDER BY total, matching the rowid tie-break in CompareInOrder.
    processOrder_ = key + QStringLiteral(", rowid");
    processAscending_ = ascending;
    // Nulls first, as the index has them; then the comparison under the index's
    // collation, which orders mixed kinds of values as the index does too.
    const QString column = QuoteIdentifier(field);
    const QString collation = QString::fromLatin1(CaseInsensitiveCollation);
    // Prepared once for each sort and reused by every CompareInOrder call until the next sort.
    compareKeys_ = std::make_unique<SqliteStatement>(connection_.Handle(),
        QStringLiteral("SELECT CASE WHEN a.%1 IS NULL AND b.%1 IS NULL THEN 0 WHEN a.%1 IS NULL THEN -1 "
                       "WHEN b.%1 IS NULL THEN 1 WHEN a.%1 < b.%1 COLLATE %2 THEN -1 "
                       "WHEN a.%1 = b.%1 COLLATE %2 THEN 0 ELSE 1 END FROM %3 a, %3 b "
                       "WHERE a.rowid = ?1 AND b.rowid = ?2")
            .arg(column, collation, TableName(RecordTable::ProcessDataSet)));
    // Tells the models to reload the table in its new order.
    emit TableReset(RecordTable::ProcessDataSet);
}

QString TVantryData::OrderSql(RecordTable table) const
{
    // Every other table, and an unsorted process table, reads in rowid order.
    if (table == RecordTable::ProcessDataSet && !processOrder_.isEmpty())
        return processOrder_;
    return QStringLiteral("rowid");
}

int TVantryData::CompareInOrder(RecordTable table, qint64 a, qint64 b) const
{
    int keys = 0;
    if (table == RecordTable::ProcessDataSet && compareKeys_) {
        compareKeys_->BindInt64(1, a);
        compareKeys_->BindInt64(2, b);
        // When either rowid is missing, no row comes back and keys stays 0, so the rowid
        // comparison decides.
        if (compareKeys_->Step())
            keys = static_cast<int>(compareKeys_->ColumnInt64(0));
        // The reset lets the next call bind the statement again.
        compareKeys_->Reset();
        // Only the key comparison is negated: with keys "b" against "a", ascending gives 1 and
        // descending -1, which also moves nulls to the end as a DESC index does.
        if (!processAscending_)
            keys = -keys;
    }
    if (keys != 0)
        return keys;
    // The tie-break stays ascending in both directions, as does the ", rowid" of the ORDER BY.
    return a < b ? -1 : (a > b ? 1 : 0);
}

int TVantryData::RowCount(RecordTable table) const
{
    return rowCounts_[Index(table)];
}

void TVantryData::RecountRows(RecordTable table)
{
    // Used after loads that fill tables without going through InsertBoundRow.
    SqliteStatement count(
        connection_.Handle(), QStringLiteral("SELECT count(*) FROM %1").arg(TableName(table)));
    count.Step();
    rowCounts_[Index(table)] = static_cast<int>(count.ColumnInt64(0));
}

QList<QVariantList> TVantryData::Rows(RecordTable table, const QStringList& fields) const
{
    const TableDef& def = TableDefinition(table);
    std::vector<const FieldDef*> defs;
    for (const QString& field : fields) {
        // Every field is checked before the statement is prepared, so an unknown name throws
        // before any SQL runs.
        const FieldDef* found = def.Find(field);
        if (!found)
            throw std::invalid_argument(
                "The table " + def.name.toStdString() + " has no field " + field.toStdString());
        defs.push_back(found);
    }
    SqliteStatement select(connection_.Handle(),
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
            .arg(FieldListSql(fields), TableName(table), OrderSql(table)));
    QList<QVariantList> rows;
    rows.reserve(RowCount(table));
    while (select.Step()) {
        QVariantList row;
        row.reserve(fields.size());
        for (std::size_t i = 0; i < defs.size(); ++i)
            row << ReadFieldValue(select, static_cast<int>(i), *defs[i]);
        rows << row;
    }
    return rows;
}

void TVantryData::EmptyTable(RecordTable table)
{
    // The sort index and the order stay in place; only the rows and the cached count are cleared.
    connection_.Execute(QStringLiteral("DELETE FROM %1").arg(TableName(table)));
    rowCounts_[Index(table)] = 0;
    emit TableReset(table);
}

} // namespace vantry::core
