/*
 * Reads code tables as code and label pairs (bh, mc) for pick lists. The dm_cfjg structure table
 * is also offered in two filtered forms.
 */
#include "model/CodeLists.h"
#include "base/Failure.h"
#include "db/Database.h"
#include "db/Schema.h"

#include <algorithm>
#include <stdexcept>

namespace veltora::model {

namespace {

// Steps the statement to its end, taking column 0 as the code and column 1 as the label; no rows
// gives an empty list.
std::vector<CodeItem> read(db::Statement stmt)
{
    std::vector<CodeItem> out;
    while (stmt.step())
        out.push_back({stmt.text(0), stmt.text(1)});
    return out;
}

} // namespace

std::vector<CodeItem> codeList(db::Database& db, std::string_view table)
{
    const auto& names = db::codeTables();
    // The table name is spliced into the SQL text, so it must first be one of db::codeTables().
    if (std::find(names.begin(), names.end(), table) == names.end())
        throw internalFailure("not a code table: " + std::string(table));
    // dm_cflx is ordered by its TAB column and every other table by bh.
    const char* order = table == "dm_cflx" ? " ORDER BY TAB" : " ORDER BY bh";
    return read(db.prepare("SELECT bh, mc FROM " + db::quoteIdentifier(table) + order));
}

std::vector<CodeItem> roofAndWallStructures(db::Database& db)
{
    return read(db.prepare("SELECT bh, mc FROM dm_cfjg WHERE mc <> '砼' ORDER BY bh"));
}

std::vector<CodeItem> floorStructures(db::Database& db)
{
    return read(db.prepare("SELECT bh, mc FROM dm_cfjg WHERE mc NOT IN ('钢板', '砖混') ORDER BY bh"));
}

} // namespace veltora::model
