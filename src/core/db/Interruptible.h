#pragma once
#include <functional>

namespace veltora::db {

class Database;

// Runs `work`, whose statements on `db` may each take long (an integrity
// check, a copy of a whole table), calling `check` every few thousand steps
// of the engine: when `check` throws (a cancelled run), the statement stops
// and what `check` threw is thrown from here instead of the engine's error.
void runInterruptibly(Database& db, const std::function<void()>& check, const std::function<void()>& work);

} // namespace veltora::db
