#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace veltora::db { class Database; }

namespace veltora::records {

// The columns of one tz_qiye row that the enterprise editor writes. The staff
// counts are kept as typed; the checks decide whether they are whole numbers.
struct Enterprise {
    std::string qymc, qyzzjgdm, xzqhdm, sheng, shi, xian, yzbm, xxdz;
    std::string qyxzbh, qyxzmc, jyywlxbh, jyywlxmc;
    std::string lsgx = "中央企业", yqmc, fgs, sjdw;
    bool gnsx_wljd = false, gnsx_zxlk = false, gnsx_qt = false;
    bool bzzj_gj = false, bzzj_sheng = false, bzzj_shi = false, bzzj_xian = false;
    std::string fddbr, lxdh, fax, qyyx, tbr, shr;
    std::string tbsj; // "yyyy-MM-dd HH:mm:ss"
    std::string remark;
    std::string cyry = "0", bgy = "0", czlybgy = "0", jhyy = "0", czlyzljyy = "0";
};

// The stored columns of a enterprise row as loadEnterprise reads them, for statements that
// read many rows at once.
template <typename Record, typename Loaded> struct ColumnList; // defined in records/Columns.h
const ColumnList<Enterprise, Enterprise>& storedEnterpriseColumns();

std::optional<Enterprise> loadEnterprise(db::Database& db, const std::string& qyzzjgdm);
bool enterpriseExists(db::Database& db, const std::string& qyzzjgdm);

// Writes the row in one transaction: an existing row is updated (with xgsj set
// to now), a new one inserted. The derived indicator columns are never written.
// Staff counts that are not whole numbers throw FieldValueError.
void saveEnterprise(db::Database& db, const Enterprise& e);

// Deletes the enterprise with its depots, warehouses, bays, cargo positions and
// tanks in one transaction, then their photo files under `appDir` (a file that
// cannot be removed is passed over).
void deleteEnterprise(db::Database& db, const std::filesystem::path& appDir, const std::string& qyzzjgdm);

} // namespace veltora::records
