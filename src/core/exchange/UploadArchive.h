#pragma once
#include "exchange/ExchangeOutcome.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; struct Settings; }

namespace veltora::exchange {

using Progress = std::function<void(int percent)>;

// The summary edition always sends its database; the enterprise edition
// sends a spreadsheet while it has at most `recordcount` cargo positions.
enum class UploadEntry { Database, Spreadsheet };
UploadEntry chooseUploadEntry(const shell::Settings& settings, std::int64_t positions);

// A photo a depot, warehouse or tank lacks without a reason in its remark
// (warehouses of type "03" need none), with the way back to the record.
struct MissingPhoto {
    std::string table; // tz_kudian, tz_cangfang or tz_youguan
    std::string qyzzjgdm, kdbm, code; // code: cfbm or ygbm, "" for a depot
    std::string column;               // the photo's path column
    std::string item;                 // the text naming it: "仓房编码为001,且仓房名称为1号仓的仓房照片"
};

// The missing photos (depot plan sketches, then depot entrances, then
// warehouses, then tanks, each in record order), of one enterprise when
// `enterprise` is set, at most `most` of them (all when negative).
std::vector<MissingPhoto> missingPhotos(db::Database& db, const std::string& enterprise = {}, int most = -1);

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
// complete archive; in the enterprise edition the archive made is then marked
// (recordUploadMark). Failures are reported in the outcome, never thrown.
ExchangeOutcome makeUploadArchive(const shell::RunContext& run, db::Database& db, const std::filesystem::path& target,
                                  const Progress& progress = {});

// Makes the photo archive `target`: every photo file that the depots,
// warehouses and tanks name (inside upload/images/), stored without folders.
ExchangeOutcome makePhotoArchive(const shell::RunContext& run, db::Database& db, const std::filesystem::path& target,
                                 const Progress& progress = {});

} // namespace veltora::exchange
