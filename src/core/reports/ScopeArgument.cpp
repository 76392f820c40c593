/*
 * Turns a scope written on the command line into a SummaryScope of level text, region code and
 * province, city and county names, looking codes up in the region tables and throwing ScopeError
 * for anything it cannot match. storedScope instead reads the same five fields back from the first
 * userinfo row.
 */
#include "reports/ScopeArgument.h"
#include "db/Database.h"
#include "model/Regions.h"
#include "reports/SummaryLevel.h"
#include "shell/Scope.h"

namespace veltora::reports {

namespace {

std::string provinceName(const model::Regions& regions, const std::string& code)
{
    // The province is found from the code's first two characters followed by 0000, so city code
    // 110100 looks up 110000; an unknown province gives an empty name rather than an error.
    auto province = regions.provinceByCode(code.substr(0, 2) + "0000");
    return province ? province->name : std::string();
}

} // namespace

shell::SummaryScope parseScopeArgument(db::Database& db, const std::string& text)
{
    if (text == "national")
        return {"国家汇总", "", "", "", ""};
    // Without a colon, find gives npos, so kind takes the whole text and value stays empty.
    const auto colon = text.find(':');
    const std::string kind = text.substr(0, colon);
    const std::string value = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    const model::Regions regions(db);
    if (kind == "province") {
        auto province = regions.provinceByCode(value);
        if (!province)
            throw shell::ScopeError("没有代码为 " + value + " 的省。");
        return {"省级汇总", province->code, province->name, "", ""};
    }
    if (kind == "city") {
        auto city = regions.cityByCode(value);
        if (!city)
            throw shell::ScopeError("没有代码为 " + value + " 的市。");
        // The city's province name comes from the city code's prefix, not from the city record.
        return {"地级汇总", city->code, provinceName(regions, value), city->name, ""};
    }
    if (kind == "county") {
        auto county = regions.countyByCode(value);
        if (!county)
            throw shell::ScopeError("没有代码为 " + value + " 的县。");
        return {"县级汇总", county->code, county->province, county->city, county->name};
    }
    if (kind == "org") {
        if (value != kCorps && value != kStateFarms)
            throw shell::ScopeError(std::string("org 只能是") + kCorps + "或" + kStateFarms + "。");
        // An organisation scope carries its name as the level text and leaves every region field
        // empty.
        return {value, "", "", "", ""};
    }
    throw shell::ScopeError("汇总范围“" + text + "”无效，只能是 national、province:CODE、city:CODE、county:CODE 或 org:NAME。");
}

shell::SummaryScope storedScope(db::Database& db)
{
    auto stmt = db.prepare("SELECT hzjb, hzxzqh, sheng, shi, xian FROM userinfo ORDER BY ID LIMIT 1");
    // With no userinfo row the scope is empty, which summaryLevel reads as Kind::None.
    if (!stmt.step())
        return {};
    return {stmt.text(0), stmt.text(1), stmt.text(2), stmt.text(3), stmt.text(4)};
}

} // namespace veltora::reports
