#pragma once

#include "record_inputs.h"
#include "record_tables.h"
#include "sqlite_connection.h"

#include <QList>
#include <QObject>
#include <QVariant>

#include <array>
#include <memory>

namespace vantry::core {

class RecordTableModel;
class SqliteStatement;
class TableInsert;

enum class RecordTable {
    ProcessDataSet,
    FilesDataSet,
    PacketDataSet,
    EncriptedData,
    EncryptedProcess,
    HistoryDataSet,
};

const TableDef& TableDefinition(RecordTable table);

// The records module: the process history, the working file list, the visited
// folders and the two staging tables of the list files, held in a private
// in-memory database, with the grid models over them. Lives on the window thread.
class TVantryData : public QObject {
    Q_OBJECT

public:
    explicit TVantryData(QObject* parent = nullptr);
    ~TVantryData() override;

    // Appends the record of a finished process; appends nothing and returns false
    // when the source or the target is an existing empty file.
    bool AddProcessInfoToDB(const ProcessRecordInput& input, const ProcessRecordSources& sources);
    void AddFileToDB(const FileRecordInput& input);
    // Appends a row for every non-empty file below the folder, depth first.
    FolderWalkResult SetAllFilesToDB(const QString& folder, const QString& fileNote, const QString& userId);
    // Appends a row for every entry of the folder matching the name pattern (folders
    // and empty files included) and for every non-empty file below matching folders.
    FolderWalkResult CreateFilteredFileList(
        const QString& pattern, const QString& folder, const QString& fileNote, const QString& userId);
    // Stops the running walk after the entry it is on.
    void CancelFolderWalk();
    bool FolderWalkRunning() const { return walkDepth_ > 0; }
    void AddFolderToDB(const QString& folder);

    // Orders the process history by one field, without regard to case: ascending
    // under the index "Sort", descending under the index field + "_DESC".
    void SortProcessDataSet(const QString& field, bool ascending);
    QString ProcessIndexName() const { return processIndex_; }

    // Protected lists: text fields shifted with the key of the user identifier.
    void SaveProcessData(const QString& path, const QString& userId);
    void LoadProcessData(const QString& path, const QString& userId);
    void SaveFileList(const QString& path, const QString& userId);
    void LoadFileList(const QString& path, const QString& userId);
    // Process information files: the process history as it is.
    void SaveProcessInfo(const QString& path);
    void LoadProcessInfo(const QString& path);

    int RowCount(RecordTable table) const;
    // The rows in the order the grids show them; nulls are invalid QVariants,
    // integers qint64, texts QString, date-times QDateTime.
    QList<QVariantList> Rows(RecordTable table, const QStringList& fields) const;
    void EmptyTable(RecordTable table);

    RecordTableModel* ProcessDataSource() const { return processSource_.get(); }
    RecordTableModel* FilesDataSource() const { return filesSource_.get(); }
    RecordTableModel* HistoryDataSource() const { return historySource_.get(); }

    // For the models: the ORDER BY clause of the table's shown order, and the
    // connection itself.
    QString OrderSql(RecordTable table) const;
    // Where row a stands against row b in that order: negative before, positive
    // after (rows are never equal: the row id breaks ties).
    int CompareInOrder(RecordTable table, qint64 a, qint64 b) const;
    SqliteConnection& Connection() const { return connection_; }

signals:
    void RowAppended(vantry::core::RecordTable table, qint64 rowId);
    void TableReset(vantry::core::RecordTable table);

private:
    struct Walk;

    qint64 AppendRow(RecordTable table, const QVariantList& values);
    // Inserts the row given to the table's insert.
    qint64 InsertBoundRow(RecordTable table);
    void RecountRows(RecordTable table);
    void WalkAllFiles(const QString& folder, Walk& walk);
    void AddWalkEntry(const QString& path, bool onlyNonEmpty, Walk& walk);
    void SaveList(RecordTable working, RecordTable staging, const QStringList& kept, const QString& path,
        const QString& userId);
    void LoadList(RecordTable working, RecordTable staging, const QStringList& kept, const QString& path,
        const QString& userId);

    mutable SqliteConnection connection_;
    std::array<std::unique_ptr<TableInsert>, 6> inserts_;
    std::array<int, 6> rowCounts_ {};
    QString processIndex_;
    QString processOrder_;
    bool processAscending_ = true;
    // Compares the sort field of two rows as the index orders it.
    std::unique_ptr<SqliteStatement> compareKeys_;
    int walkDepth_ = 0;
    bool cancelWalk_ = false;
    std::unique_ptr<RecordTableModel> processSource_;
    std::unique_ptr<RecordTableModel> filesSource_;
    std::unique_ptr<RecordTableModel> historySource_;
};

} // namespace vantry::core
