#pragma once

#include <QString>

#include <stdexcept>

struct sqlite3;

namespace vantry::core {

// A failure reported by SQLite, with SQLite's own message.
class SqliteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One owned SQLite connection, used by one thread at a time. Text goes in and out
// as UTF-16.
class SqliteConnection {
public:
    // A private in-memory database whose texts are stored as UTF-16, so that any
    // sequence of code units (shifted texts included) is kept exactly.
    static SqliteConnection OpenMemory();
    // An existing database file, read-only, hardened against hostile content.
    static SqliteConnection OpenReadOnly(const QString& path);

    SqliteConnection(SqliteConnection&& other) noexcept;
    SqliteConnection& operator=(SqliteConnection&& other) noexcept;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    ~SqliteConnection();

    sqlite3* Handle() const { return db_; }
    void Execute(const QString& sql);
    QString LastError() const;

    // Transactions, for SqliteTransaction.
    void Begin();
    void Commit();
    void Rollback() noexcept;

private:
    explicit SqliteConnection(sqlite3* db)
        : db_(db)
    {
    }

    sqlite3* db_ = nullptr;
    // Keeps a rollback journal only inside transactions (a private in-memory
    // database): a single statement here cannot fail halfway but for want of memory.
    bool journalOnlyInTransactions_ = false;
};

// Runs a statement group as one transaction: rolled back unless committed.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteConnection& connection);
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    ~SqliteTransaction();

    void Commit();

private:
    SqliteConnection& connection_;
    bool open_ = true;
};

} // namespace vantry::core
