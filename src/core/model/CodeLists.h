#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::model {

struct CodeItem {
    std::string code;  // bh
    std::string label; // mc
};

// The items of a code table in bh order (dm_cflx in TAB order). `table` must
// be one of db::codeTables(); anything else is an internal Failure.
std::vector<CodeItem> codeList(db::Database& db, std::string_view table);

// dm_cfjg for the roof and wall lists: every row whose label is not "砼".
std::vector<CodeItem> roofAndWallStructures(db::Database& db);
// dm_cfjg for the floor list: every row whose label is neither "钢板" nor "砖混".
std::vector<CodeItem> floorStructures(db::Database& db);

} // namespace veltora::model
