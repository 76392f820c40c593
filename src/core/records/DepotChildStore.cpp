/*
 * Stores warehouses and tanks through one set of functions, driven by a DepotChildTable that
 * supplies table and column names, dependent tables, photo kind and totals routine. Listing joins
 * each child to its depot row. Saving and deleting run the row change and recomputeTotals in one
 * transaction, so the totals match the rows at commit, and they touch photo files only after that
 * commit.
 */
#include "records/DepotChildStore.h"
#include "db/Database.h"
#include "db/SqlText.h"
#include "db/Transaction.h"
#include "records/FieldText.h"
#include "records/PhotoFileRemoval.h"
#include "text/Trim.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace veltora::records {

namespace {

std::string whereKey(const DepotChildTable& table)
{
    return std::string(" WHERE qyzzjgdm = ? AND kdbm = ? AND ") + table.code + " = ?";
}

} // namespace

std::string nextFreeDepotChildCode(db::Database& db, const DepotChildTable& table, const std::string& qyzzjgdm,
                                   const std::string& kdbm)
{
    std::vector<bool> taken(1000, false);
    auto codes = db.prepare(std::string("SELECT TRIM(") + table.code + ") FROM " + table.table +
                            " WHERE qyzzjgdm = ? AND kdbm = ?");
    codes.bindAll(qyzzjgdm, kdbm);
    while (codes.step()) {
        const std::string code = codes.text(0);
        // Only codes of exactly three digits after TRIM mark a number: "07", "A01" and "1000" are
        // passed over, and "000" marks slot 0, which is never offered.
        if (code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
            taken[std::stoi(code)] = true;
    }
    // Example: with codes 001, 002 and 004 taken, the loop stops at 3, which %03d pads to "003".
    for (int number = 1; number < 1000; ++number)
        if (!taken[number]) {
            char text[8];
            std::snprintf(text, sizeof text, "%03d", number);
            return text;
        }
    return {};
}

GridRows listDepotChildren(db::Database& db, const DepotChildTable& table, const std::string& qyzzjgdm,
                           const std::string& kdbm, const DepotChildFilter* filter)
{
    // The code, then the listed columns: the first five are filtered by text, the last is the photo.
    std::vector<std::string> columns{std::string("c.") + table.code};
    for (const char* listed : table.listed)
        columns.push_back(std::string("c.") + listed);
    std::string sql = "SELECT kd.kdmc";
    for (const auto& c : columns)
        sql += ", " + c;
    // Each result row reads kdmc at 0, the code at 1, the six listed columns at 2 to 7 and xzqhdm
    // at 8, which is why nine values are read below.
    sql += std::string(", kd.xzqhdm FROM ") + table.table +
           " AS c LEFT JOIN tz_kudian AS kd ON c.qyzzjgdm = kd.qyzzjgdm AND c.kdbm = kd.kdbm"
           " WHERE kd.qyzzjgdm = ? AND kd.kdbm = ?";
    if (filter) {
        for (int i = 0; i < 5; ++i)
            sql += " AND " + columns[std::size_t(i)] + " LIKE ? ESCAPE '\\'";
        // COALESCE makes a NULL photo path count as no photo, the same as an empty one.
        if (filter->photo != DepotChildFilter::Photo::Any)
            sql += " AND COALESCE(" + columns[6] + ", '') " +
                   (filter->photo == DepotChildFilter::Photo::With ? "<> ''" : "= ''");
    }
    sql += " ORDER BY c.qyzzjgdm, c.kdbm, " + columns[0];
    auto s = db.prepare(sql);
    s.bindAll(qyzzjgdm, kdbm);
    if (filter) {
        // Placeholders 1 and 2 hold the depot key, so the five filter texts take 3 to 7, in the
        // same order as the LIKE clauses above.
        int i = 2;
        for (const auto* text : {&filter->code, &filter->name, &filter->type, &filter->use, &filter->state})
            s.bind(++i, db::containsPattern(*text));
    }
    // Row index 6 is the actual capacity (listed[4]), the one value turned into text by numberText
    // instead of read as text.
    constexpr int kCapacity = 6;
    GridRows out;
    while (s.step()) {
        std::vector<std::string> row;
        for (int c = 0; c < 9; ++c)
            row.push_back(c == kCapacity ? numberText(s.value(c)) : s.text(c));
        out.rows.push_back(std::move(row));
    }
    return out;
}

bool depotChildOverwriteNeedsQuestion(db::Database& db, const DepotChildTable& table, const DepotChildKey& key,
                                      const std::string& name)
{
    auto s = db.prepare(std::string("SELECT 1 FROM ") + table.table + whereKey(table) + " AND " + table.name + " <> ?");
    s.bindAll(text::trimmed(key.qyzzjgdm), text::trimmed(key.kdbm), text::trimmed(key.code), text::trimmed(name));
    // True only when a row with that key exists and its name differs; a new code or an unchanged
    // name asks nothing.
    return s.step();
}

SavedDepotChild saveDepotChild(db::Database& db, const PhotoPlace& place, const DepotChildTable& table,
                               const DepotChildKey& key, const std::string& photoName, std::string photoPath,
                               const DepotChildPhoto& photo,
                               const std::function<bool(const std::string& photoPath)>& writeRow)
{
    StagedPhotos staged(db, place);
    // A photo is staged only when a source was chosen and the photo field still names one;
    // otherwise the given photoPath is what writeRow stores.
    if (!photo.source.empty() && !photoName.empty())
        photoPath = staged.stage(table.photoKind, {photo.xzqhdm, key.qyzzjgdm, key.kdbm, key.code}, photo.source);
    db::Transaction tx(db);
    const bool inserted = writeRow(photoPath);
    table.recomputeTotals(db, key.qyzzjgdm, key.kdbm);
    tx.commit();
    staged.putInPlace();
    return {inserted, photoPath};
}

void deleteDepotChild(db::Database& db, const std::filesystem::path& appDir, const DepotChildTable& table,
                      const DepotChildKey& key)
{
    // The photo paths are read before the delete, since the rows that hold them are gone
    // afterwards.
    std::vector<std::string> photos;
    {
        db::Transaction tx(db);
        auto s = db.prepare(std::string("SELECT ") + table.photo + " FROM " + table.table + whereKey(table));
        s.bindAll(key.qyzzjgdm, key.kdbm, key.code);
        while (s.step())
            photos.push_back(s.text(0));
        // The child's own table first, then its dependents, each deleted with the same key
        // columns, so each dependent table must carry the child's code column.
        std::vector<const char*> tables{table.table};
        tables.insert(tables.end(), table.dependents.begin(), table.dependents.end());
        for (const char* t : tables)
            db.prepare(std::string("DELETE FROM ") + t + whereKey(table)).bindAll(key.qyzzjgdm, key.kdbm, key.code).run();
        table.recomputeTotals(db, key.qyzzjgdm, key.kdbm);
        tx.commit();
    }
    removePhotoFiles(appDir, photos);
}

} // namespace veltora::records
