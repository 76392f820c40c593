#include "model/Sbbs.h"
#include "db/Database.h"

namespace veltora::model {

void refreshSbbs(db::Database& db)
{
    db.exec("UPDATE tz_qiye SET sbbs = qyzzjgdm;"
            "UPDATE tz_kudian SET sbbs = qyzzjgdm || kdbm;"
            "UPDATE tz_cangfang SET sbbs = qyzzjgdm || kdbm || cfbm;"
            "UPDATE tz_aojian SET sbbs = qyzzjgdm || kdbm || cfbm || ajbh;"
            "UPDATE tz_huowei SET sbbs = qyzzjgdm || kdbm || cfbm || ajbh || hwbh;");
}

void refreshSbbsOfEnterprise(db::Database& db, const std::string& qyzzjgdm)
{
    for (const char* sql : {"UPDATE tz_qiye SET sbbs = qyzzjgdm WHERE qyzzjgdm = ?",
                            "UPDATE tz_kudian SET sbbs = qyzzjgdm || kdbm WHERE qyzzjgdm = ?",
                            "UPDATE tz_cangfang SET sbbs = qyzzjgdm || kdbm || cfbm WHERE qyzzjgdm = ?",
                            "UPDATE tz_aojian SET sbbs = qyzzjgdm || kdbm || cfbm || ajbh WHERE qyzzjgdm = ?",
                            "UPDATE tz_huowei SET sbbs = qyzzjgdm || kdbm || cfbm || ajbh || hwbh WHERE qyzzjgdm = ?"})
        db.prepare(sql).bind(1, qyzzjgdm).run();
}

} // namespace veltora::model
