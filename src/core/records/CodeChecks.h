#pragma once
#include "records/FieldFailure.h"

#include <string>

namespace veltora::records {

// The check of a code field of the warehouse, tank and bay windows, run when
// the field is left (and again by "保存"): length and form of a typed code.
// An empty code passes here; "保存" asks for it.
CheckResult checkWarehouseCode(const std::string& cfbm);
CheckResult checkTankCode(const std::string& ygbm);
CheckResult checkBayCode(const std::string& ajbh);
CheckResult checkPositionCode(const std::string& hwbh);

} // namespace veltora::records
