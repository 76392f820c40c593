#pragma once
#include "db/Value.h"
#include "search/SearchCondition.h"

#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::records {

// The rows of a list window: the selected columns in order, values as stored.
struct ListRows {
    std::vector<std::string> columns;
    std::vector<std::vector<db::Value>> rows;
};

// Substring filters of the enterprise list; an empty filter matches every row.
struct EnterpriseFilter {
    std::string qyzzjgdm{}, qymc{}, qyxzmc{}, xxdz{}, sheng{}, lsgx{};
};

// qyzzjgdm, qymc, xxdz, qyxzmc, jyywlxmc, lsgx, cfzcr, ygzcr ordered by xzqhdm.
ListRows enterpriseList(db::Database& db, const EnterpriseFilter& filter = {});
// The same columns and order, restricted by a search condition instead ("自定义查询").
ListRows enterpriseList(db::Database& db, const search::SqlCondition& condition);

enum class ImageFilter { Any, Uploaded, Missing };

struct DepotFilter {
    std::string kdbm{}, kdmc{}, xxdz{};
    ImageFilter sketch = ImageFilter::Any; // kdsypath
    ImageFilter photo = ImageFilter::Any;  // kdqmpath
};

// kdmc, qyzzjgdm, kdbm, xxdz, kdsypath, kdqmpath of one enterprise's depots,
// ordered by xzqhdm, qyzzjgdm, kdbm.
ListRows depotList(db::Database& db, const std::string& qyzzjgdm, const DepotFilter& filter = {});
ListRows depotList(db::Database& db, const std::string& qyzzjgdm, const search::SqlCondition& condition);

} // namespace veltora::records
