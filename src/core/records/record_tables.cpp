/*
 * Defines the record tables' field lists and turns them into SQL text. Each table definition is
 * built once, on its first call, from a shared field list, so ProcessDataSet and EncryptedProcess
 * share one layout while FilesDataSet, EncriptedData and PacketDataSet share another.
 * CreateTableSql joins each field's quoted name with the type from DeclaredType, and FieldListSql
 * quotes names for SELECT and INSERT lists. The kept-field lists are the WideString fields of each
 * layout, in table order, without No or any numeric or date-time field.
 */
#include "record_tables.h"

namespace vantry::core {

namespace {

// Field order here is the column order of the created table and the order in which RowBinder
// expects a row's values.
std::vector<FieldDef> ProcessFields()
{
    using enum FieldType;
    return {
        { "No", Integer },
        { "ProcessType", WideString, 100 },
        { "SourceFile", WideString, 256 },
        { "SourceFileType", WideString, 50 },
        { "SourceFileSize", LargeInteger },
        { "SourceFileSizeAsString", WideString, 50 },
        { "SourceFileDate", DateTime },
        { "SourceFileCheckSum", LongWord },
        { "SourceFileHash", WideString, 256 },
        { "DestinationFile", WideString, 256 },
        { "DestinationFileType", WideString, 50 },
        { "DestinationFileSize", LargeInteger },
        { "DestinationFileSizeAsString", WideString, 50 },
        { "DestinationFileDate", DateTime },
        { "DestinationFileCheckSum", LongWord },
        { "DestinationFileHash", WideString, 256 },
        { "CurrentDate", DateTime },
        { "ProcessDate", WideString, 50 },
        { ProcessStartTimeField(), WideString, 50 },
        { "ProcessEndTime", WideString, 50 },
        { "ProcessTime", WideString, 50 },
        { "UserID", WideString, 50 },
        { "Note", WideString, 200 },
        { "Chipher", WideString, 100 },
        { "Hash", WideString, 100 },
    };
}

// Every field after No is text, the dates and sizes included; RowBinder cuts a longer text to the
// width given here.
std::vector<FieldDef> FileFields()
{
    using enum FieldType;
    return {
        { "No", Integer },
        { "FileName", WideString, 256 },
        { "FileType", WideString, 50 },
        { "FileSize", WideString, 50 },
        { "FileDate", WideString, 100 },
        { "Date", WideString, 50 },
        { "Time", WideString, 50 },
        { "User", WideString, 50 },
        { "Note", WideString, 200 },
    };
}

} // namespace

// A linear, case-sensitive search by exact name over at most 25 fields; the pointer is into fields
// and lives as long as the TableDef, or is nullptr when no field matches.
const FieldDef* TableDef::Find(const QString& field) const
{
    for (const FieldDef& f : fields) {
        if (f.name == field)
            return &f;
    }
    return nullptr;
}

QStringList TableDef::FieldNames() const
{
    QStringList names;
    for (const FieldDef& f : fields)
        names << f.name;
    return names;
}

// Gives the type name an outside tool shows for a column; SQLite treats such names as affinity
// only, so NVARCHAR(256) does not itself limit a text's length. A WideString of width 50 gives
// NVARCHAR(50).
QString DeclaredType(const FieldDef& field)
{
    switch (field.type) {
    case FieldType::Integer:
        return QStringLiteral("INTEGER");
    case FieldType::LargeInteger:
        return QStringLiteral("BIGINT");
    case FieldType::LongWord:
        return QStringLiteral("UNSIGNED INT");
    case FieldType::WideString:
        return QStringLiteral("NVARCHAR(%1)").arg(field.width);
    case FieldType::DateTime:
        return QStringLiteral("DATETIME");
    }
    return QString();
}

// Doubles each inner double quote, then wraps the whole name in double quotes, so a"b becomes
// "a""b" and a name may hold any character.
QString QuoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// An empty schema leaves the table in the connection's default schema; otherwise, with schema
// list, the result is CREATE TABLE "list"."HistoryDataSet" ("Folder" NVARCHAR(256)).
QString CreateTableSql(const TableDef& table, const QString& schema)
{
    QStringList columns;
    for (const FieldDef& f : table.fields)
        columns << QuoteIdentifier(f.name) + QLatin1Char(' ') + DeclaredType(f);
    const QString prefix = schema.isEmpty() ? QString() : QuoteIdentifier(schema) + QLatin1Char('.');
    return QStringLiteral("CREATE TABLE %1%2 (%3)")
        .arg(prefix, QuoteIdentifier(table.name), columns.join(QLatin1String(", ")));
}

// An empty list gives an empty string.
QString FieldListSql(const QStringList& fields)
{
    QStringList quoted;
    for (const QString& f : fields)
        quoted << QuoteIdentifier(f);
    return quoted.join(QLatin1String(", "));
}

// Built from pieces so that U+043E stands in place of the Latin o; the function-local static is
// made once, on the first call, and every later call returns the same object.
const QString& ProcessStartTimeField()
{
    static const QString name = QStringLiteral("Pr") + QChar(0x043E) + QStringLiteral("cessStartTime");
    return name;
}

// Each definition is a function-local static built on the first call, so the returned reference
// stays valid for the rest of the program.
const TableDef& ProcessTableDef()
{
    static const TableDef def { "ProcessDataSet", ProcessFields() };
    return def;
}

const TableDef& EncryptedProcessTableDef()
{
    static const TableDef def { "EncryptedProcess", ProcessFields() };
    return def;
}

const TableDef& FilesTableDef()
{
    static const TableDef def { "FilesDataSet", FileFields() };
    return def;
}

const TableDef& EncriptedDataTableDef()
{
    static const TableDef def { "EncriptedData", FileFields() };
    return def;
}

const TableDef& PacketTableDef()
{
    static const TableDef def { "PacketDataSet", FileFields() };
    return def;
}

const TableDef& HistoryTableDef()
{
    static const TableDef def { "HistoryDataSet", { { "Folder", FieldType::WideString, 256 } } };
    return def;
}

// Seventeen fields, in the same relative order as in the table; the order here is the order in
// which a protected list writes them.
const QStringList& ProcessListKeptFields()
{
    static const QStringList fields { "ProcessType", "SourceFile", "SourceFileType", "SourceFileSizeAsString",
        "SourceFileHash", "DestinationFile", "DestinationFileType", "DestinationFileSizeAsString",
        "DestinationFileHash", "ProcessDate", ProcessStartTimeField(), "ProcessEndTime", "ProcessTime",
        "UserID", "Note", "Chipher", "Hash" };
    return fields;
}

// The eight fields of the file layout that follow No.
const QStringList& FileListKeptFields()
{
    static const QStringList fields { "FileName", "FileType", "FileSize", "FileDate", "Date", "Time", "User",
        "Note" };
    return fields;
}

} // namespace vantry::core
