#include "vantry_data.h"
#include "record_formats.h"
#include "record_table_model.h"
#include "record_values.h"
#include "sqlite_functions.h"
#include "sqlite_statement.h"

#include "core/util/file_utils.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <stdexcept>

namespace vantry::core {

namespace {

constexpr std::size_t Index(RecordTable table)
{
    return static_cast<std::size_t>(table);
}

QString TableName(RecordTable table)
{
    return QuoteIdentifier(TableDefinition(table).name);
}

QVariant LastModified(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QVariant();
    const QDateTime moment = info.lastModified();
    return moment.isValid() ? QVariant(moment) : QVariant();
}

QString ProcessTypeText(std::uint16_t kind)
{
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
    throw std::invalid_argument("unknown record table");
}

TVantryData::TVantryData(QObject* parent)
    : QObject(parent)
    , connection_(SqliteConnection::OpenMemory())
{
    if (!RegisterRecordFunctions(connection_.Handle()))
        throw SqliteError(connection_.LastError().toStdString());
    // In the order the main window opens them.
    for (RecordTable table :
        { RecordTable::ProcessDataSet, RecordTable::FilesDataSet, RecordTable::PacketDataSet,
            RecordTable::EncriptedData, RecordTable::EncryptedProcess, RecordTable::HistoryDataSet })
        connection_.Execute(CreateTableSql(TableDefinition(table)));

    for (std::size_t i = 0; i < inserts_.size(); ++i) {
        const TableDef& def = TableDefinition(static_cast<RecordTable>(i));
        QStringList parameters;
        for (std::size_t p = 1; p <= def.fields.size(); ++p)
            parameters << QStringLiteral("?%1").arg(p);
        inserts_[i] = std::make_unique<SqliteStatement>(connection_.Handle(),
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(QuoteIdentifier(def.name), FieldListSql(def.FieldNames()),
                    parameters.join(QLatin1Char(','))));
    }

    processSource_
        = std::make_unique<RecordTableModel>(*this, RecordTable::ProcessDataSet, ProcessGridColumns());
    filesSource_ = std::make_unique<RecordTableModel>(*this, RecordTable::FilesDataSet, FilesGridColumns());
    historySource_
        = std::make_unique<RecordTableModel>(*this, RecordTable::HistoryDataSet, HistoryGridColumns());
}

TVantryData::~TVantryData()
{
    // The models and statements go before the connection they use.
    processSource_.reset();
    filesSource_.reset();
    historySource_.reset();
    for (auto& insert : inserts_)
        insert.reset();
}

QString TVantryData::TypeName(const QString& path)
{
    // The type name depends on the file name alone, and looking it up in the MIME
    // database is by far the dearest step of a record; a processed file keeps its
    // name, so source and target ask for the same one.
    const QString name = QFileInfo(path).fileName();
    const auto found = typeNames_.constFind(name);
    if (found != typeNames_.constEnd())
        return found.value();
    if (typeNames_.size() >= MaxCachedTypeNames)
        typeNames_.clear();
    const QString type = FileTypeName(path);
    typeNames_.insert(name, type);
    return type;
}

qint64 TVantryData::AppendRow(RecordTable table, const QVariantList& values)
{
    const TableDef& def = TableDefinition(table);
    SqliteStatement& insert = *inserts_[Index(table)];
    for (std::size_t i = 0; i < def.fields.size(); ++i)
        BindFieldValue(insert, static_cast<int>(i + 1), def.fields[i],
            i < static_cast<std::size_t>(values.size()) ? values[static_cast<qsizetype>(i)] : QVariant());
    try {
        insert.Step();
    } catch (...) {
        insert.Reset();
        throw;
    }
    insert.Reset();
    ++rowCounts_[Index(table)];
    const qint64 rowId = sqlite3_last_insert_rowid(connection_.Handle());
    emit RowAppended(table, rowId);
    return rowId;
}

bool TVantryData::AddProcessInfoToDB(const ProcessRecordInput& input, const ProcessRecordSources& sources)
{
    const std::int64_t sourceSize = FileSize64(input.sourcePath);
    const std::int64_t targetSize = FileSize64(input.targetPath);
    if (sourceSize == 0 || targetSize == 0)
        return false;

    const QDateTime now = QDateTime::currentDateTime();
    QVariant sourceCheckSum = 0;
    QVariant targetCheckSum = 0;
    try {
        const std::uint32_t source = FileCheckSum(input.sourcePath);
        const std::uint32_t target = FileCheckSum(input.targetPath);
        sourceCheckSum = static_cast<qint64>(source);
        targetCheckSum = static_cast<qint64>(target);
    } catch (const std::exception&) {
        // A missing or unreadable file leaves both checksums 0.
    }

    const QVariantList row {
        RowCount(RecordTable::ProcessDataSet) + 1,
        ProcessTypeText(input.kind),
        input.sourcePath,
        TypeName(input.sourcePath),
        static_cast<qint64>(sourceSize),
        SizeToText(sourceSize),
        LastModified(input.sourcePath),
        sourceCheckSum,
        sources.FileHash(input.sourcePath),
        input.targetPath,
        TypeName(input.targetPath),
        static_cast<qint64>(targetSize),
        SizeToText(targetSize),
        LastModified(input.targetPath),
        targetCheckSum,
        sources.FileHash(input.targetPath),
        now,
        LongDate(now.date()),
        TimeWithMs(input.processStart),
        TimeWithMs(input.processEnd),
        DurationAsTimeOfDay(input.processStart, input.processEnd),
        input.userId,
        QVariant(), // Note
        sources.CipherText(),
        sources.HashText(),
    };
    AppendRow(RecordTable::ProcessDataSet, row);
    return true;
}

void TVantryData::AddFileToDB(const FileRecordInput& input)
{
    QString type = TypeName(input.sourcePath);
    if (type.isEmpty())
        type = QStringLiteral("File folder");
    const QVariant modified = LastModified(input.sourcePath);
    const QDateTime now = QDateTime::currentDateTime();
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
    AppendRow(RecordTable::HistoryDataSet, { folder });
}

void TVantryData::SortProcessDataSet(const QString& field, bool ascending)
{
    if (!ProcessTableDef().Find(field))
        throw std::invalid_argument("The process history has no field " + field.toStdString());
    if (!processIndex_.isEmpty())
        connection_.Execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QuoteIdentifier(processIndex_)));
    processIndex_.clear();
    processOrder_.clear();

    const QString name = ascending ? QStringLiteral("Sort") : field + QStringLiteral("_DESC");
    const QString key = QStringLiteral("%1 COLLATE %2%3")
                            .arg(QuoteIdentifier(field), QString::fromLatin1(CaseInsensitiveCollation),
                                ascending ? QString() : QStringLiteral(" DESC"));
    connection_.Execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                            .arg(QuoteIdentifier(name), TableName(RecordTable::ProcessDataSet), key));
    processIndex_ = name;
    processOrder_ = key + QStringLiteral(", rowid");
    emit TableReset(RecordTable::ProcessDataSet);
}

QString TVantryData::OrderSql(RecordTable table) const
{
    if (table == RecordTable::ProcessDataSet && !processOrder_.isEmpty())
        return processOrder_;
    return QStringLiteral("rowid");
}

int TVantryData::RowCount(RecordTable table) const
{
    return rowCounts_[Index(table)];
}

void TVantryData::RecountRows(RecordTable table)
{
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
    connection_.Execute(QStringLiteral("DELETE FROM %1").arg(TableName(table)));
    rowCounts_[Index(table)] = 0;
    emit TableReset(table);
}

} // namespace vantry::core
