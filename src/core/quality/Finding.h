#pragma once
#include "quality/Rules.h"

#include <string>

namespace veltora::quality {

// One record that breaks one rule, with the way back to it: the record's key
// and the column to look at.
struct Finding {
    std::string ruleId;
    Severity severity = Severity::Error;
    std::string table;                 // tz_qiye, tz_kudian, tz_cangfang or tz_youguan
    std::string qyzzjgdm, kdbm, code;  // code: cfbm or ygbm; "" where the key has no such part
    std::string column;                // "" when the finding names no column
    std::string message;
    std::string region;                // the region code of the record (a depot's for its warehouses and tanks)

    bool operator==(const Finding&) const = default;
};

} // namespace veltora::quality
