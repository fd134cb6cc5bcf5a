#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace vantry::core {

// Kinds of field the record tables hold; the declared SQL type of each is what a
// person sees when opening a list file with any SQLite tool.
enum class FieldType {
    Integer, // 32-bit signed
    LargeInteger, // 64-bit signed
    LongWord, // 32-bit unsigned
    WideString, // UTF-16 text of at most `width` code units
    DateTime, // local date and time, stored as "yyyy-MM-ddTHH:mm:ss.zzz"
};

struct FieldDef {
    QString name;
    FieldType type;
    int width = 0; // WideString only
};

struct TableDef {
    QString name;
    std::vector<FieldDef> fields;

    const FieldDef* Find(const QString& field) const;
    QStringList FieldNames() const;
};

QString DeclaredType(const FieldDef& field);
QString QuoteIdentifier(const QString& name);
QString CreateTableSql(const TableDef& table, const QString& schema = QString());
// The comma-separated quoted field names, for SELECT and INSERT lists.
QString FieldListSql(const QStringList& fields);

// The tables of the records module. Field names are exact: `PrоcessStartTime`
// carries a Cyrillic o (U+043E) and `Chipher` is spelled so.
const TableDef& ProcessTableDef(); // ProcessDataSet
const TableDef& EncryptedProcessTableDef(); // EncryptedProcess, same fields
const TableDef& FilesTableDef(); // FilesDataSet
const TableDef& EncriptedDataTableDef(); // EncriptedData, same fields
const TableDef& PacketTableDef(); // PacketDataSet, same fields as FilesDataSet
const TableDef& HistoryTableDef(); // HistoryDataSet

// The text fields a protected list keeps, in the order they are written.
const QStringList& ProcessListKeptFields();
const QStringList& FileListKeptFields();

// The name of the process start time field, with its Cyrillic o.
const QString& ProcessStartTimeField();

} // namespace vantry::core
