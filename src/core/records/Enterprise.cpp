/*
 * Keeps the enterprise's stored columns in one list that ties each column to an Enterprise field
 * and serves both loading and writing. Staff counts carry their own text-to-integer conversion,
 * and bzzj_fou is derived on write only. Saving wraps the list's write in a transaction. Deleting
 * reads the photo paths, removes every row keyed by the enterprise code in six tables in one
 * transaction, then removes the files.
 */
#include "records/Enterprise.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "records/Columns.h"
#include "records/PhotoCleanup.h"
#include "records/PhotoFileRemoval.h"
#include "text/Numbers.h"

namespace veltora::records {

namespace {

using C = ColumnsOf<Enterprise>;

// A staff count: a whole number without leading zeros; NULL reads as "0".
Column<Enterprise> staffCount(const char* name, std::string Enterprise::*field, const char* caption)
{
    return {name,
            [field, caption](const Enterprise& e) -> db::Value {
                // A count that does not parse throws FieldValueError naming the caption and the
                // typed text, which stops the write before the transaction commits.
                auto value = text::parseWholeNumberNoLeadingZeros(e.*field);
                if (!value)
                    throw FieldValueError(std::string(caption) + "应为整数：" + e.*field);
                return *value;
            },
            [field](Enterprise& e, const db::Statement& s, int i) {
                // A stored NULL loads as "0", the same value a new Enterprise holds; any other
                // value loads as its decimal text.
                e.*field = s.isNull(i) ? std::string("0") : std::to_string(s.integer(i));
            }};
}

// The editor's columns in the order they are written.
const C::List& columns()
{
    // A function-local static: built once on first use, with initialization the language makes
    // thread-safe.
    static const C::List list{
        "tz_qiye",
        {
            C::typed("qymc", &Enterprise::qymc),
            C::key("qyzzjgdm", &Enterprise::qyzzjgdm),
            C::typed("xzqhdm", &Enterprise::xzqhdm),
            C::typed("sheng", &Enterprise::sheng),
            C::typed("shi", &Enterprise::shi),
            C::typed("xian", &Enterprise::xian),
            C::typed("yzbm", &Enterprise::yzbm),
            C::typed("xxdz", &Enterprise::xxdz),
            C::typed("qyxzbh", &Enterprise::qyxzbh),
            C::typed("qyxzmc", &Enterprise::qyxzmc),
            C::typed("jyywlxbh", &Enterprise::jyywlxbh),
            C::typed("jyywlxmc", &Enterprise::jyywlxmc),
            C::typed("lsgx", &Enterprise::lsgx),
            C::typed("yqmc", &Enterprise::yqmc),
            C::typed("fgs", &Enterprise::fgs),
            C::typed("sjdw", &Enterprise::sjdw),
            C::flag("gnsx_wljd", &Enterprise::gnsx_wljd),
            C::flag("gnsx_zxlk", &Enterprise::gnsx_zxlk),
            C::flag("gnsx_qt", &Enterprise::gnsx_qt),
            C::flag("bzzj_gj", &Enterprise::bzzj_gj),
            C::flag("bzzj_sheng", &Enterprise::bzzj_sheng),
            C::flag("bzzj_shi", &Enterprise::bzzj_shi),
            C::flag("bzzj_xian", &Enterprise::bzzj_xian),
            // Set when none of the four levels is: written, never read back.
            {"bzzj_fou",
             [](const Enterprise& e) -> db::Value {
                 // Example: only bzzj_shi set gives 0; none of the four set gives 1. The empty
                 // reader means loading leaves nothing to fill.
                 return std::int64_t{e.bzzj_gj || e.bzzj_sheng || e.bzzj_shi || e.bzzj_xian ? 0 : 1};
             },
             {}},
            C::typed("fddbr", &Enterprise::fddbr),
            C::typed("lxdh", &Enterprise::lxdh),
            C::typed("fax", &Enterprise::fax),
            C::typed("qyyx", &Enterprise::qyyx),
            C::typed("tbr", &Enterprise::tbr),
            C::typed("shr", &Enterprise::shr),
            C::typed("tbsj", &Enterprise::tbsj),
            C::typed("remark", &Enterprise::remark),
            staffCount("cyry", &Enterprise::cyry, "从业人员"),
            staffCount("bgy", &Enterprise::bgy, "粮油保管员"),
            staffCount("czlybgy", &Enterprise::czlybgy, "持证粮油保管员"),
            staffCount("jhyy", &Enterprise::jhyy, "粮油质量检验员"),
            staffCount("czlyzljyy", &Enterprise::czlyzljyy, "持证质量检验员"),
        }};
    return list;
}

} // namespace

const ColumnList<Enterprise, Enterprise>& storedEnterpriseColumns() { return columns(); }

std::optional<Enterprise> loadEnterprise(db::Database& db, const std::string& qyzzjgdm)
{
    return columns().load(db, {qyzzjgdm});
}

bool enterpriseExists(db::Database& db, const std::string& qyzzjgdm)
{
    auto stmt = db.prepare("SELECT 1 FROM tz_qiye WHERE qyzzjgdm = ?");
    stmt.bind(1, qyzzjgdm);
    return stmt.step();
}

void saveEnterprise(db::Database& db, const Enterprise& e)
{
    // Guards the write: a throw from a staff count leaves the transaction uncommitted.
    db::Transaction tx(db);
    columns().write(db, e);
    tx.commit();
}

void deleteEnterprise(db::Database& db, const std::filesystem::path& appDir, const std::string& qyzzjgdm)
{
    // Read before the transaction, while the rows that hold the paths still exist.
    const auto photos = enterprisePhotoPaths(db, qyzzjgdm);
    db::Transaction tx(db);
    // Every table is cleared by qyzzjgdm alone, so all depots, warehouses, bays, positions and
    // tanks of the enterprise go with its row.
    for (const char* table : {"tz_qiye", "tz_kudian", "tz_cangfang", "tz_aojian", "tz_huowei", "tz_youguan"})
        db.prepare(std::string("DELETE FROM ") + table + " WHERE qyzzjgdm = ?").bind(1, qyzzjgdm).run();
    tx.commit();
    // Files go only after the rows are gone for good, so a failed delete keeps both.
    removePhotoFiles(appDir, photos);
}

} // namespace veltora::records
