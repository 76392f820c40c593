#pragma once
#include "records/FieldFailure.h"
#include "records/Choice.h"

#include <string>

namespace veltora::records {

// The warehouse editor's fields as typed and chosen.
struct WarehouseFields {
    std::string qyzzjgdm, kdbm, cfbm, cfmc, jsnd;
    Choice cflx, cfjgDm, cfjgQt, cfjgWd, zyyw, cfzt, cfsyqk;
    bool bagged = false; // RBBZ selected (szbj 1) rather than RBSZ
    std::string sjcr, shjcr;
    std::string cncd, cnkd, ykgd, cnzj, zlxgd; // C, K, YG, Z, ZG
    bool jsjcw = false, jxtf = false, hlxz = false, dwcl = false, qtcl = false, qtjs = false;
    std::string remark;
    std::string photoName; // cfzp: file name of the chosen or stored photo
    std::string photoPath; // cfzppath: the stored photo, kept unless a save stores a chosen one
    std::string jd, wd;    // longitude, latitude as typed
};

// The checks of "保存" before the overwrite question, in their fixed order;
// the first failure or nothing, or every failure into `out`.
CheckResult checkWarehouseFields(const WarehouseFields& f);
void checkWarehouseFields(const WarehouseFields& f, FieldFailures& out);

} // namespace veltora::records
