/*
 * Maintains the bays of a warehouse in tz_aojian and the cargo positions of each bay in tz_huowei.
 * The check functions test form input in a fixed order before a save, and the list functions fill
 * the grids. The save functions update first and insert only when no row matched, inside one
 * transaction. Rows are keyed by the enterprise, depot and warehouse codes of WarehouseOfBays plus
 * the bay code, and a position adds its own code.
 */
#include "records/BaysAndPositions.h"
#include "db/Database.h"
#include "db/SqlText.h"
#include "db/Transaction.h"
#include "records/CodeChecks.h"
#include "text/Trim.h"

namespace veltora::records {

namespace {

// The message is shown as information under the input-error title; field names the edit control to
// focus, and is empty when there is none.
FieldFailure info(const char* message, const char* field)
{
    return {message, kInputErrorTitle, MessageIcon::Information, field};
}

GridRows rows(db::Statement s)
{
    // Every column of every row is read as text, in the statement's column order.
    GridRows out;
    while (s.step()) {
        std::vector<std::string> row;
        for (int c = 0; c < s.columnCount(); ++c)
            row.push_back(s.text(c));
        out.rows.push_back(std::move(row));
    }
    return out;
}

} // namespace

CheckResult checkBayFields(const std::string& ajmc, const std::string& ajbh)
{
    // The name is tested before the code, so when both are empty only the name is asked for; the
    // code is trimmed before its format check, while the name is trimmed only for the emptiness
    // test.
    const std::string code = text::trimmed(ajbh);
    if (text::trimmed(ajmc).empty())
        return info("请输入廒间名称", "Edit1");
    if (code.empty())
        return info("请输入廒间编号", "Edit2");
    return checkBayCode(code);
}

CheckResult checkPositionFields(const std::string& currentBay, const std::string& hwmc, const std::string& hwbh)
{
    const std::string code = text::trimmed(hwbh);
    // A missing bay selection is reported before anything about the position's own fields.
    if (currentBay.empty())
        return info("请选择廒间", "");
    if (text::trimmed(hwmc).empty())
        return info("请输入货位名称", "Edit4");
    if (code.empty())
        return info("请输入货位编号", "Edit5");
    return checkPositionCode(code);
}

GridRows listBays(db::Database& db, const WarehouseOfBays& w)
{
    auto s = db.prepare("SELECT ID, ajmc, ajbh, remark FROM tz_aojian WHERE qyzzjgdm = ? AND kdbm = ? AND cfbm = ?"
                        " ORDER BY ajbh");
    s.bindAll(w.qyzzjgdm, w.kdbm, w.cfbm);
    return rows(std::move(s));
}

GridRows listPositions(db::Database& db, const WarehouseOfBays& w, const std::string& ajbh)
{
    auto s = db.prepare("SELECT ID, ajbh, hwmc, hwbh, remark FROM tz_huowei WHERE qyzzjgdm = ? AND kdbm = ?"
                        " AND cfbm = ? AND ajbh = ? ORDER BY hwbh");
    s.bindAll(w.qyzzjgdm, w.kdbm, w.cfbm, ajbh);
    return rows(std::move(s));
}

bool saveBay(db::Database& db, const WarehouseOfBays& w, const std::string& ajbh, const std::string& ajmc,
             const std::string& remark)
{
    // The code is stored trimmed; the name and remark are stored as given.
    const std::string code = text::trimmed(ajbh);
    db::Transaction tx(db);
    auto update = db.prepare("UPDATE tz_aojian SET ajmc = ?, remark = ?, xgsj = ?"
                             " WHERE qyzzjgdm = ? AND kdbm = ? AND cfbm = ? AND ajbh = ?");
    update.bindAll(ajmc, remark, db::currentDateTime(), w.qyzzjgdm, w.kdbm, w.cfbm, code).run();
    // The update always sets xgsj, so an existing bay counts as changed even when its name and
    // remark stay the same; zero changes therefore means no bay of that code exists yet.
    const bool inserted = db.changes() == 0;
    if (inserted) {
        db.prepare("INSERT INTO tz_aojian (qyzzjgdm, kdbm, cfbm, ajbh, ajmc, remark) VALUES (?, ?, ?, ?, ?, ?)")
            .bindAll(w.qyzzjgdm, w.kdbm, w.cfbm, code, ajmc, remark)
            .run();
        // The new bay's first position gets code "01" and the bay's name, written before the
        // single commit below together with the bay itself.
        db.prepare("INSERT INTO tz_huowei (qyzzjgdm, kdbm, cfbm, ajbh, hwbh, hwmc) VALUES (?, ?, ?, ?, '01', ?)")
            .bindAll(w.qyzzjgdm, w.kdbm, w.cfbm, code, ajmc)
            .run();
    }
    tx.commit();
    return inserted;
}

void deleteBay(db::Database& db, const WarehouseOfBays& w, const std::string& ajbh)
{
    db::Transaction tx(db);
    // Positions are deleted together with their bay, using the same four key values, and both
    // deletes run before the one commit.
    for (const char* table : {"tz_aojian", "tz_huowei"})
        db.prepare(std::string("DELETE FROM ") + table + " WHERE qyzzjgdm = ? AND kdbm = ? AND cfbm = ? AND ajbh = ?")
            .bindAll(w.qyzzjgdm, w.kdbm, w.cfbm, ajbh)
            .run();
    tx.commit();
}

bool savePosition(db::Database& db, const WarehouseOfBays& w, const std::string& ajbh, const std::string& hwbh,
                  const std::string& hwmc, const std::string& remark)
{
    // Only the position code is trimmed; the bay code is used as passed.
    const std::string code = text::trimmed(hwbh);
    db::Transaction tx(db);
    db.prepare("UPDATE tz_huowei SET hwmc = ?, remark = ?, xgsj = ?"
               " WHERE qyzzjgdm = ? AND kdbm = ? AND cfbm = ? AND ajbh = ? AND hwbh = ?")
        .bindAll(hwmc, remark, db::currentDateTime(), w.qyzzjgdm, w.kdbm, w.cfbm, ajbh, code)
        .run();
    const bool inserted = db.changes() == 0;
    if (inserted)
        db.prepare("INSERT INTO tz_huowei (qyzzjgdm, kdbm, cfbm, ajbh, hwbh, hwmc, remark) VALUES (?, ?, ?, ?, ?, ?, ?)")
            .bindAll(w.qyzzjgdm, w.kdbm, w.cfbm, ajbh, code, hwmc, remark)
            .run();
    tx.commit();
    return inserted;
}

void deletePosition(db::Database& db, const WarehouseOfBays& w, const std::string& ajbh, const std::string& hwbh)
{
    // A single statement, run without an explicit transaction.
    db.prepare("DELETE FROM tz_huowei WHERE qyzzjgdm = ? AND kdbm = ? AND cfbm = ? AND ajbh = ? AND hwbh = ?")
        .bindAll(w.qyzzjgdm, w.kdbm, w.cfbm, ajbh, hwbh)
        .run();
}

} // namespace veltora::records
