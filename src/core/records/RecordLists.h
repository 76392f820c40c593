#pragma once
#include "records/RecordPages.h"
#include "search/SearchCondition.h"

#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::records {

// Substring filters of the enterprise list; an empty filter matches every row.
struct EnterpriseFilter {
    std::string qyzzjgdm{}, qymc{}, qyxzmc{}, xxdz{}, sheng{}, lsgx{};
};

// qyzzjgdm, qymc, xxdz, qyxzmc, jyywlxmc, lsgx, cfzcr, ygzcr ordered by xzqhdm,
// qyzzjgdm, as texts, read in pages.
RecordPages enterpriseList(db::Database& db, const EnterpriseFilter& filter = {});
// The same columns and order, restricted by a search condition instead ("自定义查询").
RecordPages enterpriseList(db::Database& db, const search::SqlCondition& condition);

enum class ImageFilter { Any, Uploaded, Missing };

struct DepotFilter {
    std::string kdbm{}, kdmc{}, xxdz{};
    ImageFilter sketch = ImageFilter::Any; // kdsypath
    ImageFilter photo = ImageFilter::Any;  // kdqmpath
};

// kdmc, qyzzjgdm, kdbm, xxdz, kdsypath, kdqmpath of one enterprise's depots,
// ordered by xzqhdm, qyzzjgdm, kdbm.
RecordPages depotList(db::Database& db, const std::string& qyzzjgdm, const DepotFilter& filter = {});
RecordPages depotList(db::Database& db, const std::string& qyzzjgdm, const search::SqlCondition& condition);

} // namespace veltora::records
