/*
 * Opens and owns SQLite connections, both an in-memory working database and read-only list files,
 * and runs plain SQL and transactions on them. OpenMemory turns journaling off outside
 * transactions, and Begin, Commit and Rollback switch the journal to memory and back around each
 * transaction. SqliteTransaction drives these calls, so an unfinished group is rolled back when it
 * goes out of scope. Every failure becomes a SqliteError that carries SQLite's own message.
 */
#include "sqlite_connection.h"

#include <QFile>

#include <sqlite3.h>

#include <utility>

namespace vantry::core {

namespace {

// sqlite3_open_v2 leaves db null only when it could not allocate the connection at all, which is
// why that case reports running out of memory.
QString MessageOf(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

} // namespace

SqliteConnection SqliteConnection::OpenMemory()
{
    sqlite3* db = nullptr;
    // One thread uses a connection at a time, so SQLite's own locking is not needed;
    // list files are attached read-only by URI.
    const int rc = sqlite3_open_v2(":memory:", &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
    // Wrapped before the check, so that when the throw follows, the destructor closes a
    // half-opened handle.
    SqliteConnection connection(db);
    if (rc != SQLITE_OK)
        throw SqliteError(MessageOf(db).toStdString());
    // The encoding can be set only while the database is still empty, so it comes before anything
    // else.
    connection.Execute(QStringLiteral("PRAGMA encoding = 'UTF-16le'"));
    // Journaling every appended record for a rollback that never comes costs a
    // third of the append.
    connection.Execute(QStringLiteral("PRAGMA main.journal_mode = OFF"));
    connection.journalOnlyInTransactions_ = true;
    return connection;
}

SqliteConnection SqliteConnection::OpenReadOnly(const QString& path)
{
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    const int rc
        = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    SqliteConnection connection(db);
    if (rc != SQLITE_OK)
        throw SqliteError(MessageOf(db).toStdString());
    // A list file comes from outside: run nothing stored in it and check every page.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    // Caps any one string or blob at 1 << 20 bytes, one MiB.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
    connection.Execute(QStringLiteral("PRAGMA cell_size_check = ON"));
    return connection;
}

// The moved-from object keeps a null handle, and sqlite3_close_v2 does nothing with a null handle
// when that object is destroyed.
SqliteConnection::SqliteConnection(SqliteConnection&& other) noexcept
    : db_(std::exchange(other.db_, nullptr))
    , journalOnlyInTransactions_(other.journalOnlyInTransactions_)
{
}

SqliteConnection& SqliteConnection::operator=(SqliteConnection&& other) noexcept
{
    if (this != &other) {
        // Closes the handle this object held before it takes over the other's.
        sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
        journalOnlyInTransactions_ = other.journalOnlyInTransactions_;
    }
    return *this;
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close_v2(db_);
}

// sqlite3_exec runs each statement in sql in turn and stops at the first failure; its own message
// is preferred to the connection's and must be released with sqlite3_free.
void SqliteConnection::Execute(const QString& sql)
{
    char* error = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_exec(db_, utf8.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : MessageOf(db_).toStdString();
        sqlite3_free(error);
        throw SqliteError(message);
    }
}

QString SqliteConnection::LastError() const
{
    return MessageOf(db_);
}

// The journal is turned on only for the transaction, so that ROLLBACK has something to undo; the
// mode cannot change inside a transaction, which is why it is set before BEGIN.
void SqliteConnection::Begin()
{
    if (journalOnlyInTransactions_)
        Execute(QStringLiteral("PRAGMA main.journal_mode = MEMORY"));
    Execute(QStringLiteral("BEGIN"));
}

// If COMMIT throws, the journal stays on and the transaction stays open, for Rollback to end.
void SqliteConnection::Commit()
{
    Execute(QStringLiteral("COMMIT"));
    if (journalOnlyInTransactions_)
        Execute(QStringLiteral("PRAGMA main.journal_mode = OFF"));
}

// Results are ignored because this runs from a destructor and must not throw; a ROLLBACK with no
// open transaction only returns an error.
void SqliteConnection::Rollback() noexcept
{
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (journalOnlyInTransactions_)
        sqlite3_exec(db_, "PRAGMA main.journal_mode = OFF", nullptr, nullptr, nullptr);
}

SqliteTransaction::SqliteTransaction(SqliteConnection& connection)
    : connection_(connection)
{
    connection_.Begin();
}

SqliteTransaction::~SqliteTransaction()
{
    // Only an uncommitted transaction rolls back. If Commit threw, open_ is still true, so the
    // destructor rolls back.
    if (open_)
        connection_.Rollback();
}

void SqliteTransaction::Commit()
{
    connection_.Commit();
    open_ = false;
}

} // namespace vantry::core
