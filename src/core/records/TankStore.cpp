/*
 * Maps the tz_youguan table onto TankFields and LoadedTank through one static column list, and
 * hands loading, the overwrite question, saving, deleting and listing to the shared depot-child
 * routines together with the tank table description. saveTank builds the trimmed key and gives
 * saveDepotChild a writer that copies the fields with the photo path it settled on and writes them
 * through the column list. After each change the table's callback recomputes the depot's totals
 * from its tanks, then the enterprise's. Loading uses the same column list, so the stored ygbm
 * reaches the editor cut to its last three characters.
 */
#include "records/TankStore.h"
#include "db/Database.h"
#include "model/Totals.h"
#include "records/Columns.h"
#include "text/Trim.h"

namespace veltora::records {

namespace {

// The last three characters of a stored code.
std::string lastThree(const std::string& code)
{
    // Walks back from the end, counting a character at each byte that is not a UTF-8 continuation
    // byte (10xxxxxx), and stops after three; e.g. "A01003" stops with start 3, and a code of
    // three characters or fewer comes back whole.
    std::size_t start = code.size(), count = 0;
    while (start > 0 && count < 3) {
        --start;
        if ((static_cast<unsigned char>(code[start]) & 0xC0) != 0x80)
            ++count;
    }
    // start always lands on a lead byte, so the substring keeps whole multi-byte characters.
    return code.substr(start);
}

// Runs as the table's totals callback: the depot of q and k from its tanks first, then the
// enterprise of q alone.
void recomputeTotals(db::Database& db, const std::string& q, const std::string& k)
{
    model::recomputeDepotFromTanks(db, q, k);
    model::recomputeEnterpriseFromTanks(db, q);
}

using F = TankFields;
using C = ColumnsOf<F, LoadedTank>;

// Built once on first call; each entry pairs a column with how it is written from TankFields and
// read back into LoadedTank, and ygzppath fills both photoPath and photoName on load.
const C::List& columns()
{
    static const C::List list{
        "tz_youguan",
        {
            C::key("qyzzjgdm", &F::qyzzjgdm),
            C::key("kdbm", &F::kdbm),
            {"ygbm", [](const F& f) -> db::Value { return text::trimmed(f.ygbm); },
             [](LoadedTank& t, const db::Statement& s, int i) { t.fields.ygbm = lastThree(s.text(i)); }, true},
            C::trimmed("ygmc", &F::ygmc),
            C::choiceCode("ygggbh", &F::yggg),
            C::choiceLabel("ygggmc", &F::yggg),
            C::wholeOrZero("sjgr", &F::sjgr, "设计罐容(吨)"),
            C::requiredWhole("shjgr", &F::shjgr, "实际罐容(吨)"),
            C::decimalOrZero("zj", &F::zj, "直径(米)"),
            C::decimalOrZero("zygd", &F::zygd, "装油线高度(米)"),
            C::decimalOrZero("zgd", &F::zgd, "高度(米)"),
            C::requiredWhole("jsnd", &F::jsnd, "建设年份"),
            C::choiceCode("ygsyqkbh", &F::syqk),
            C::choiceLabel("ygsyqkmc", &F::syqk),
            C::choiceCode("ygztbh", &F::ygzt),
            C::choiceLabel("ygztmc", &F::ygzt),
            C::flag("jrzz", &F::jrzz),
            C::flag("cwzz", &F::cwzz),
            C::flag("ywzz", &F::ywzz),
            C::typed("remark", &F::remark),
            {"ygzppath", [](const F& f) -> db::Value { return f.photoPath; },
             [](LoadedTank& t, const db::Statement& s, int i) { t.fields.photoPath = t.fields.photoName = s.text(i); }},
            C::cipheredCoordinate("ygjd", &F::jd, &LoadedTank::jd, kTankLongitudeKey),
            C::cipheredCoordinate("ygwd", &F::wd, &LoadedTank::wd, kTankLatitudeKey),
            C::choiceCode("zyywbh", &F::zyyw),
            C::choiceLabel("zyywmc", &F::zyyw),
            C::flag("qtzz", &F::qtzz),
        }};
    return list;
}

} // namespace

// Tells the shared routines the key column ygbm, the name column ygmc, the photo column ygzppath
// and the grid columns; the empty list means no dependent tables are deleted with a tank.
const DepotChildTable& tankTable()
{
    static const DepotChildTable table{
        "tz_youguan", "ygbm", "ygmc", "ygzppath", {"ygmc", "ygggmc", "ygsyqkmc", "ygztmc", "shjgr", "ygzppath"},
        {}, photos::PhotoKind::Tank, recomputeTotals};
    return table;
}

const ColumnList<TankFields, LoadedTank>& storedTankColumns() { return columns(); }

std::optional<LoadedTank> loadTank(db::Database& db, const DepotChildKey& key)
{
    // Each key part is trimmed before the lookup, so a code typed with surrounding blanks still
    // finds its row.
    return columns().load(db, {text::trimmed(key.qyzzjgdm), text::trimmed(key.kdbm), text::trimmed(key.code)});
}

bool tankOverwriteNeedsQuestion(db::Database& db, const TankFields& f)
{
    // The key parts go in as typed, unlike loadTank and saveTank, which trim them first.
    return depotChildOverwriteNeedsQuestion(db, tankTable(), {f.qyzzjgdm, f.kdbm, f.ygbm}, f.ygmc);
}

SavedDepotChild saveTank(db::Database& db, const PhotoPlace& place, const TankFields& f, const DepotChildPhoto& photo)
{
    // The key is trimmed here, while the writer below receives f as typed and leaves trimming to
    // the column entries.
    const DepotChildKey key{text::trimmed(f.qyzzjgdm), text::trimmed(f.kdbm), text::trimmed(f.ygbm)};
    return saveDepotChild(db, place, tankTable(), key, f.photoName, f.photoPath, photo,
                          [&](const std::string& photoPath) {
                              // A copy, so the caller's fields keep their photoPath and only the
                              // path chosen by saveDepotChild is stored.
                              TankFields row = f;
                              row.photoPath = photoPath;
                              // The column list's write result becomes the writer's result for
                              // saveDepotChild.
                              return columns().write(db, row);
                          });
}

void deleteTank(db::Database& db, const std::filesystem::path& appDir, const DepotChildKey& key)
{
    deleteDepotChild(db, appDir, tankTable(), key);
}

GridRows listTanks(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm,
                   const DepotChildFilter* filter)
{
    return listDepotChildren(db, tankTable(), qyzzjgdm, kdbm, filter);
}

} // namespace veltora::records
