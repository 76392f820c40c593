#pragma once
// A small survey for the data checks: clean, then with one planted fault per rule.
#include "core/records/RecordSamples.h"
#include "records/CoordinateCipher.h"
#include "records/Depot.h"
#include "records/Enterprise.h"
#include "records/TankStore.h"
#include "records/WarehouseStore.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <fstream>

namespace veltora::test {

inline constexpr const char* kSketch = "upload/images/410105/kdsy.jpg";

inline records::WarehouseFields warehouse(const std::string& cfbm)
{
    auto f = validWarehouse("41010500X");
    f.cfbm = cfbm;
    f.cfmc = cfbm + "号仓";
    f.jd = "113.665400";
    f.wd = "34.757000";
    return f;
}

inline records::TankFields tank()
{
    auto f = validTank("41010500X");
    f.jd = "113.665400";
    f.wd = "34.757000";
    return f;
}

inline void saveDepotWithSketch(TestFolder& folder, const records::PhotoPlace& place, const std::string& kdbm)
{
    auto d = validDepot("41010500X", kdbm);
    d.remark = "入口照片待补拍";
    records::saveDepot(folder.db(), place, d, {});
    folder.db().prepare("UPDATE tz_kudian SET kdsypath = ? WHERE kdbm = ?").bindAll(kSketch, kdbm).run();
}

// One enterprise in Zhengzhou with one depot, five warehouses and a tank,
// every record as its editor saves it and every total as the saves leave it.
inline void fillCleanSurvey(TestFolder& folder)
{
    auto& db = folder.db();
    const records::PhotoPlace place{folder.dir(), {}};
    records::saveEnterprise(db, validEnterprise("41010500X"));
    saveDepotWithSketch(folder, place, "001");
    std::filesystem::create_directories(folder.dir() / std::filesystem::path(kSketch).parent_path());
    std::ofstream(folder.dir() / kSketch) << "jpeg";
    for (const char* cfbm : {"001", "002", "003", "004", "005"})
        records::saveWarehouse(db, place, warehouse(cfbm));
    records::saveTank(db, place, tank());
}

// The clean survey with, for each rule, one record that breaks it (two
// enterprises of the same name in the same county for the duplicate).
inline void plantOneFaultPerRule(TestFolder& folder)
{
    auto& db = folder.db();
    const records::PhotoPlace place{folder.dir(), {}};
    db.exec("UPDATE tz_qiye SET fddbr = '' WHERE qyzzjgdm = '41010500X'");
    db.exec("UPDATE tz_cangfang SET jsnd = 2030 WHERE cfbm = '002'");
    db.exec("UPDATE tz_youguan SET ygjd = NULL, ygwd = NULL");
    db.prepare("UPDATE tz_cangfang SET cfjd = ?, cfwd = ? WHERE cfbm = '003'")
        .bindAll(records::EncryptToHex("87.600000", records::kWarehouseLongitudeKey),
                 records::EncryptToHex("43.800000", records::kWarehouseLatitudeKey))
        .run();
    db.exec("UPDATE tz_cangfang SET cfzppath = 'upload/images/410105/gone.jpg' WHERE cfbm = '001'");
    records::saveEnterprise(db, validEnterprise("41010600X"));
    saveDepotWithSketch(folder, place, "002");
    db.exec("UPDATE tz_qiye SET qyyx = 'no address' WHERE qyzzjgdm = '41010600X'");
    db.exec("DELETE FROM tz_huowei WHERE cfbm = '004'");
    db.exec("UPDATE tz_cangfang SET cflxbh = '42' WHERE cfbm = '005'");
    db.exec("UPDATE tz_kudian SET ygzcr = 1 WHERE kdbm = '001'");

}

} // namespace veltora::test
