#pragma once
// The collection's tables, and the steps that bring a file from any older version to ours.
#include "collection/sqlite.hpp"

namespace collection {

// PRAGMA user_version of a file this build writes. 0 is a new, empty file.
inline constexpr int kSchemaVersion = 7;

// Runs each step from `from` to kSchemaVersion inside the caller's transaction and sets
// user_version; SQLITE_OK or the code of the step that failed. The connection has the
// functions of add_likeness_functions (collection/nearest.hpp).
int migrate(Connection& db, int from);

// Brings the search tables up to date with the sounds changed since the last call; run in
// every transaction that changes names, tags or places. SQLITE_OK or the failure's code.
int refresh_search(Connection& db);

}  // namespace collection
