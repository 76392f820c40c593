/*
 * Keeps a single-row record of the last upload archive: the time it was made and a SHA-256 digest
 * of the survey tables. surveyDigest hashes each table's name and then every row, ordered by key
 * and rowid. Each value is hashed through hashValue, which prefixes its SQLite type and, for text
 * and blobs, its length. recordUploadMark creates upload_mark when absent and overwrites row 1;
 * lastUploadMark reads it back, and dropUploadMark removes the table from an outgoing copy.
 */
#include "exchange/UploadMark.h"
#include "db/TableExists.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/Statement.h"
#include "exchange/Sha256.h"

#include <sqlite3.h>

#include <cstdint>

namespace veltora::exchange {

namespace {

// A value as its type, its length and its bytes, so no two rows hash alike
// by shifting text between columns, and 1 differs from '1'.
void hashValue(Sha256& hash, sqlite3_stmt* row, int column)
{
    // SQLite's fundamental type codes are small integers, so one byte holds the type.
    const auto type = static_cast<std::uint8_t>(sqlite3_column_type(row, column));
    hash.add(&type, 1);
    switch (type) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER: {
        const std::int64_t number = sqlite3_column_int64(row, column);
        hash.add(&number, sizeof number);
        return;
    }
    case SQLITE_FLOAT: {
        const double number = sqlite3_column_double(row, column);
        hash.add(&number, sizeof number);
        return;
    }
    default: {
        // Text and blobs are both hashed as raw bytes. The 64-bit length prefix makes "ab","c"
        // hash differently from "a","bc". The length is read after the blob so it describes the
        // buffer just returned.
        const void* bytes = sqlite3_column_blob(row, column);
        const auto size = static_cast<std::uint64_t>(sqlite3_column_bytes(row, column));
        hash.add(&size, sizeof size);
        hash.add(bytes, size);
    }
    }
}

} // namespace

std::string surveyDigest(db::Database& db)
{
    Sha256 hash;
    for (const auto& table : db::surveyTables()) {
        std::string columns, key;
        for (const auto& column : table.columns)
            columns += (columns.empty() ? "" : ", ") + std::string(column.name);
        for (const auto& part : table.key)
            key += (key.empty() ? "" : ", ") + std::string(part);
        // The table name goes in before its rows, so a row moved to another table changes the
        // digest, and an empty table still contributes.
        hash.add(table.name.data(), table.name.size());
        auto rows =
            db.prepare("SELECT " + columns + " FROM " + std::string(table.name) + " ORDER BY " + key + ", rowid");
        const int count = rows.columnCount();
        while (rows.step())
            for (int c = 0; c < count; ++c)
                hashValue(hash, rows.handle(), c);
    }
    return hash.hex();
}

void recordUploadMark(db::Database& db, const UploadMark& mark)
{
    if (!db::hasTable(db, "upload_mark"))
        db.exec("CREATE TABLE IF NOT EXISTS upload_mark (ID INTEGER PRIMARY KEY CHECK (ID = 1),"
                " made_at TEXT NOT NULL, digest TEXT NOT NULL)");
    // ID is fixed at 1 and checked, so INSERT OR REPLACE always replaces the one row instead of
    // adding another.
    db.cached("INSERT OR REPLACE INTO upload_mark (ID, made_at, digest) VALUES (1, ?, ?)")
        .bindAll(mark.madeAt, mark.digest)
        .run();
}

std::optional<UploadMark> lastUploadMark(db::Database& db)
{
    if (!db::hasTable(db, "upload_mark"))
        return std::nullopt;
    auto row = db.prepare("SELECT made_at, digest FROM upload_mark WHERE ID = 1");
    // A table with no row, e.g. created but never filled, also counts as no mark.
    if (!row.step())
        return std::nullopt;
    return UploadMark{row.text(0), row.text(1)};
}

void dropUploadMark(db::Database& copy) { copy.exec("DROP TABLE IF EXISTS upload_mark"); }

} // namespace veltora::exchange
