#pragma once

struct sqlite3;

namespace vantry::core {

// The collation that sorts any text without regard to case (SQLite's own NOCASE
// folds ASCII only).
inline constexpr const char* CaseInsensitiveCollation = "UNICODE_NOCASE";

// Registers on the connection:
// - the collation above;
// - shift_text(text, key, forward): the keyed character shift of protected lists
//   (forward when the third argument is non-zero); NULL counts as empty text.
// Returns false when SQLite refuses.
bool RegisterRecordFunctions(sqlite3* db);

} // namespace vantry::core
