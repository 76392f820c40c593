#pragma once
#include <optional>
#include <string>

namespace veltora::db { class Database; }

// What the last upload archive held: made when an archive is made, kept in the
// database's table upload_mark (one row), which never travels in an archive.
// The digest covers the survey rows, so a later look can tell whether
// anything was entered, changed or deleted since.
namespace veltora::exchange {

struct UploadMark {
    std::string madeAt; // yyyy-MM-dd HH:mm:ss
    std::string digest; // surveyDigest at that time
};

// The SHA-256, in lower-case hex, of every row of the six survey tables, each
// table in the order of its key, every column that travels (sbbs, derived from
// the key and refreshed by each archive, is left out) with its type.
std::string surveyDigest(db::Database& db);

// Keeps `mark` in place of the one before; adds the table when the database lacks it.
void recordUploadMark(db::Database& db, const UploadMark& mark);

// The mark of the last archive made, nothing when none was made with this database.
std::optional<UploadMark> lastUploadMark(db::Database& db);

// Removes the table from a copy of the database that is about to be sent.
void dropUploadMark(db::Database& copy);

} // namespace veltora::exchange
