#pragma once
#include "base/Failure.h"
#include "shell/RunContext.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltora::db { class Database; }
namespace veltora::model { struct Region; }

namespace veltora::shell {

// The summary levels the system knows.
inline constexpr const char* kNationalLevel = "国家汇总";
inline constexpr const char* kProvinceLevel = "省级汇总";
inline constexpr const char* kCityLevel = "地级汇总";
inline constexpr const char* kCountyLevel = "县级汇总";
inline constexpr const char* kXinjiangCorps = "新疆生产建设兵团";
inline constexpr const char* kHeilongjiangFarms = "黑龙江省农垦总局";

// How many region lists a level asks for: 1 province, 2 province and city,
// 3 province, city and county; 0 for the national level and the organisations.
int regionDepth(const std::string& level);

// The summary levels offered, from table 汇总级别 in 序号 order.
std::vector<std::string> summaryLevels(db::Database& db);

// The first userinfo row's ID, or nothing when the table is empty.
std::optional<std::int64_t> firstUserRow(db::Database& db);

// The scope stored in the first userinfo row (empty when there is no row).
SummaryScope loadScope(db::Database& db);
// Writes the scope into the first userinfo row, or a new row when the table
// is empty; the account columns stay as they are.
void saveScope(db::Database& db, const SummaryScope& scope);

// Builds the scope of a level from the regions chosen for it. Returns
// nothing when the level is empty or a region the level needs is missing
// (the scope window's "请将数据输入完整！"). Regions beyond the level are ignored.
std::optional<SummaryScope> scopeFromChoice(const std::string& level, const std::optional<model::Region>& province,
                                            const std::optional<model::Region>& city,
                                            const std::optional<model::Region>& county);

// A scope written as text: "national", "province:CODE", "city:CODE",
// "county:CODE" (six-digit region codes) or "org:NAME" (one of the two
// organisations). Regions are looked up in the database.
// A text that names no scope is refused with a ScopeError.
struct ScopeError : Failure {
    explicit ScopeError(const std::string& message) : Failure(FailureKind::Refused, message) {}
};
SummaryScope parseScope(db::Database& db, const std::string& text);

// One line describing a scope for people, e.g. "省级汇总 北京市 (110000)"; "none" when no level is set.
std::string describeScope(const SummaryScope& scope);

} // namespace veltora::shell
