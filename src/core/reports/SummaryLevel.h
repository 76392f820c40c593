#pragma once
#include "shell/RunContext.h"

#include <string>

namespace veltora::reports {

// What rows a summary table has, from the user's summary scope.
struct SummaryLevel {
    enum class Kind {
        None,         // no level set (or an unknown one): header and zeros only
        National,     // provinces
        Provincial,   // the province's cities, then its province-administered counties
        City,         // the city's counties
        County,       // the county's enterprises
        Organisation, // the branches of 新疆生产建设兵团 or 黑龙江省农垦总局
    };
    Kind kind = Kind::None;
    std::string region;       // province: 2 characters, city: 4, county: the 6-character code
    std::string organisation; // Organisation: hzjb; Provincial: the special province's organisation or ""
};

inline constexpr const char* kCorps = "新疆生产建设兵团";
inline constexpr const char* kStateFarms = "黑龙江省农垦总局";

SummaryLevel summaryLevel(const shell::SummaryScope& scope);

// The name of a summary scope as file names carry it: "全国", the
// organisation, or province, city and county names run together; "" when no
// level is set.
std::string scopeName(const shell::SummaryScope& scope);

} // namespace veltora::reports
