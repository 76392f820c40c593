/*
 * Reads, writes and builds the user's summary scope. loadScope reads it from the first userinfo
 * row by ID, and saveScope writes it to that row. scopeFromChoice turns chosen regions into a
 * scope, using regionDepth for how many regions a level needs. parseScope does the same for
 * command text, looking regions up and throwing ScopeError on bad input.
 */
#include "shell/Scope.h"
#include "db/Database.h"
#include "model/Regions.h"

namespace veltora::shell {

int regionDepth(const std::string& level)
{
    if (level == kProvinceLevel)
        return 1;
    if (level == kCityLevel)
        return 2;
    if (level == kCountyLevel)
        return 3;
    // Any other text, including an empty or unknown level, also gives 0, so it asks for no region.
    return 0;
}

std::vector<std::string> summaryLevels(db::Database& db)
{
    auto stmt = db.prepare("SELECT 汇总级别 FROM 汇总级别 ORDER BY 序号");
    std::vector<std::string> levels;
    while (stmt.step())
        levels.push_back(stmt.text(0));
    return levels;
}

std::optional<std::int64_t> firstUserRow(db::Database& db)
{
    auto stmt = db.prepare("SELECT ID FROM userinfo ORDER BY ID LIMIT 1");
    if (!stmt.step())
        return std::nullopt;
    return stmt.integer(0);
}

SummaryScope loadScope(db::Database& db)
{
    auto stmt = db.prepare("SELECT hzjb, hzxzqh, sheng, shi, xian FROM userinfo ORDER BY ID LIMIT 1");
    if (!stmt.step())
        return {};
    // The columns are selected in SummaryScope field order (level, code, province, city, county),
    // so they map straight onto the brace initialiser.
    return {stmt.text(0), stmt.text(1), stmt.text(2), stmt.text(3), stmt.text(4)};
}

void saveScope(db::Database& db, const SummaryScope& s)
{
    // The row is picked by the same lowest-ID rule as loadScope, so a saved scope is what the next
    // load reads back.
    if (auto id = firstUserRow(db)) {
        db.prepare("UPDATE userinfo SET hzjb = ?, hzxzqh = ?, sheng = ?, shi = ?, xian = ? WHERE ID = ?")
            .bindAll(s.hzjb, s.hzxzqh, s.sheng, s.shi, s.xian, *id)
            .run();
    } else {
        db.prepare("INSERT INTO userinfo (hzjb, hzxzqh, sheng, shi, xian) VALUES (?, ?, ?, ?, ?)")
            .bindAll(s.hzjb, s.hzxzqh, s.sheng, s.shi, s.xian)
            .run();
    }
}

std::optional<SummaryScope> scopeFromChoice(const std::string& level, const std::optional<model::Region>& province,
                                            const std::optional<model::Region>& city,
                                            const std::optional<model::Region>& county)
{
    if (level.empty())
        return std::nullopt;
    const int depth = regionDepth(level);
    // A level needs every region down to its depth: a county level with no city is refused even
    // when a county is given.
    if ((depth >= 1 && !province) || (depth >= 2 && !city) || (depth >= 3 && !county))
        return std::nullopt;
    // Each deeper region overwrites hzxzqh, so the code ends as the deepest one's. A city level
    // given 110000 and 110100 stores 110100, with xian left empty.
    SummaryScope scope{level, {}, {}, {}, {}};
    if (depth >= 1) {
        scope.sheng = province->name;
        scope.hzxzqh = province->code;
    }
    if (depth >= 2) {
        scope.shi = city->name;
        scope.hzxzqh = city->code;
    }
    if (depth >= 3) {
        scope.xian = county->name;
        scope.hzxzqh = county->code;
    }
    return scope;
}

SummaryScope parseScope(db::Database& db, const std::string& text)
{
    // The text is split at the first colon: "city:320100" gives kind "city" and value "320100";
    // with no colon the value is empty.
    const auto colon = text.find(':');
    const std::string kind = text.substr(0, colon);
    const std::string value = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    model::Regions regions(db);
    auto provinceOf = [&](const std::string& code) {
        // The province code is the first two digits followed by four zeros, so 320100 gives
        // 320000.
        auto province = regions.provinceByCode(code.substr(0, 2) + "0000");
        if (!province)
            throw ScopeError("没有代码为 " + code.substr(0, 2) + "0000 的省。");
        return *province;
    };

    // "national" is accepted only bare; "national:" followed by anything reaches the final error.
    if (kind == "national" && colon == std::string::npos)
        return {kNationalLevel, {}, {}, {}, {}};
    if (kind == "org") {
        if (value != kXinjiangCorps && value != kHeilongjiangFarms)
            throw ScopeError(std::string("org 只能是") + kXinjiangCorps + "或" + kHeilongjiangFarms + "。");
        return {value, {}, {}, {}, {}};
    }
    if (kind == "province" || kind == "city" || kind == "county") {
        if (value.size() != 6 || value.find_first_not_of("0123456789") != std::string::npos)
            throw ScopeError("行政区划代码是六位数字：" + value);
        if (kind == "province") {
            auto province = regions.provinceByCode(value);
            if (!province)
                throw ScopeError("没有代码为 " + value + " 的省。");
            // The level is non-empty and the province is present, so scopeFromChoice returns a
            // value here.
            return *scopeFromChoice(kProvinceLevel, province, std::nullopt, std::nullopt);
        }
        if (kind == "city") {
            auto city = regions.cityByCode(value);
            if (!city)
                throw ScopeError("没有代码为 " + value + " 的市。");
            return *scopeFromChoice(kCityLevel, provinceOf(value), city, std::nullopt);
        }
        auto county = regions.countyByCode(value);
        if (!county)
            throw ScopeError("没有代码为 " + value + " 的县。");
        // A county carries its own province and city names, so they are taken from it rather than
        // looked up.
        return {kCountyLevel, county->code, county->province, county->city, county->name};
    }
    throw ScopeError("汇总范围“" + text + "”无效，只能是 national、province:CODE、city:CODE、county:CODE 或 org:NAME。");
}

std::string describeScope(const SummaryScope& scope)
{
    if (scope.hzjb.empty())
        return "none";
    std::string line = scope.hzjb;
    // Empty region names are skipped, so a city level prints the level, province and city, then
    // the code in brackets.
    for (const auto* part : {&scope.sheng, &scope.shi, &scope.xian})
        if (!part->empty())
            line += " " + *part;
    if (!scope.hzxzqh.empty())
        line += " (" + scope.hzxzqh + ")";
    return line;
}

} // namespace veltora::shell
