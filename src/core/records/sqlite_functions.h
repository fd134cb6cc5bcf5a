#pragma once

struct sqlite3;

namespace vantry::core {

// The collation that sorts any text without regard to case (SQLite's own NOCASE
// folds ASCII only), in the order QString::compare with Qt::CaseInsensitive gives.
inline constexpr const char* CaseInsensitiveCollation = "UNICODE_NOCASE";

// Registers the collation above on the connection. Returns false when SQLite
// refuses.
bool RegisterRecordFunctions(sqlite3* db);

} // namespace vantry::core
