#pragma once
#include "exchange/ExchangeOutcome.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; struct Settings; }

namespace veltora::exchange {

using Progress = std::function<void(int percent)>;

// The summary edition always sends its database; the enterprise edition
// sends a spreadsheet while it has at most `recordcount` cargo positions.
enum class UploadEntry { Database, Spreadsheet };
UploadEntry chooseUploadEntry(const shell::Settings& settings, std::int64_t positions);

// The first depot, warehouse or tank without photo and without a reason in
// its remark, as the text naming it (depot plan sketches, then depot
// entrances, then warehouses other than type "03", then tanks, each in
// record order); nothing when every item has a photo or a reason.
std::optional<std::string> firstMissingPhoto(db::Database& db);

// Default archive names (without ".zip") by edition and summary level.
std::string defaultUploadName(const shell::RunContext& run, db::Database& db, const std::string& longStamp);
std::string defaultPhotoArchiveName(db::Database& db, const std::string& longStamp);

// Makes the upload archive `target` (the chosen name with ".zip"): refreshes
// sbbs, then packs a snapshot of the database or the upload spreadsheet as
// short stamp + ".mdb" or ".xlsx". An existing target is replaced only by a
// complete archive. Failures are reported in the outcome, never thrown.
ExchangeOutcome makeUploadArchive(const shell::RunContext& run, db::Database& db, const std::filesystem::path& target,
                                  const Progress& progress = {});

// Makes the photo archive `target`: every photo file that the depots,
// warehouses and tanks name (inside upload/images/), stored without folders.
ExchangeOutcome makePhotoArchive(const shell::RunContext& run, db::Database& db, const std::filesystem::path& target,
                                 const Progress& progress = {});

} // namespace veltora::exchange
