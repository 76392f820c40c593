#pragma once
#include "records/FieldFailure.h"
#include "records/Choice.h"

#include <string>

namespace veltora::records {

// The tank editor's fields as typed and chosen.
struct TankFields {
    std::string qyzzjgdm, kdbm, ygbm, ygmc, jsnd; // ygmc is YGYSBM
    Choice yggg, zyyw, ygzt, syqk;
    std::string sjgr, shjgr;
    std::string zj, zygd, zgd;
    bool jrzz = false, cwzz = false, ywzz = false, qtzz = false;
    std::string remark;
    std::string photoName; // cfzp: file name of the chosen or stored photo
    std::string photoPath; // ygzppath: the stored photo, kept unless a save stores a chosen one
    std::string jd, wd;    // longitude, latitude as typed
};

// The checks of "保存" before the overwrite question, in their fixed order:
// the first failure, or every failure into `out`.
CheckResult checkTankFields(const TankFields& f);
void checkTankFields(const TankFields& f, FieldFailures& out);
// The completeness and length checks that follow the overwrite question; they
// move no focus.
CheckResult checkTankCompleteness(const TankFields& f);
void checkTankCompleteness(const TankFields& f, FieldFailures& out);

} // namespace veltora::records
