/*
 * Builds the filters, region choices, headings and grid cells of the code comparison list. Filters
 * come from a summary level with the shown region texts or from a whole summary scope; the two
 * organisation levels, matched by full name, set the organisation, and in a scope also fix the
 * province. initialRegionChoices fills provinces, then cities of the first province, then counties
 * of the first city, locking each list the level pins down. Region lookups go through
 * model::Regions on the given database.
 */
#include "reports/CodeComparison.h"
#include "db/Database.h"
#include "model/Regions.h"

namespace veltora::reports {

namespace {

constexpr const char* kCorps = "新疆生产建设兵团";
constexpr const char* kStateFarms = "黑龙江省农垦总局";

std::vector<std::string> names(const std::vector<model::Region>& regions)
{
    std::vector<std::string> out;
    for (const auto& r : regions)
        out.push_back(r.name);
    return out;
}

// Two blanks on either side, as the window shows names and the whole code.
std::string padded(const std::string& text) { return "  " + text + "  "; }

} // namespace

CodeComparisonFilter codeComparisonFilter(const std::string& hzjb, const std::string& province,
                                          const std::string& city, const std::string& county)
{
    CodeComparisonFilter filter{province, city, county, {}};
    // Only the two organisation levels restrict by organisation; any other level filters by the
    // region texts alone.
    if (hzjb == kCorps || hzjb == kStateFarms)
        filter.organisation = hzjb;
    return filter;
}

CodeComparisonFilter scopeFilter(const shell::SummaryScope& scope)
{
    const std::string& level = scope.hzjb;
    if (level == kCorps)
        return {"新疆维吾尔自治区", "", "", kCorps};
    if (level == kStateFarms)
        return {"黑龙江省", "", "", kStateFarms};
    if (level == "省级汇总")
        return {scope.sheng, "", "", ""};
    if (level == "地级汇总")
        return {scope.sheng, scope.shi, "", ""};
    if (level == "县级汇总")
        return {scope.sheng, scope.shi, scope.xian, ""};
    // Any other level, national included, yields the empty filter, whose empty province lists
    // everything.
    return {};
}

std::vector<std::string> citiesOfProvince(db::Database& db, const std::string& province)
{
    const auto p = model::Regions(db).provinceByName(province);
    // Cities are looked up by the first two characters of the province's code; an unknown province
    // name gives an empty list.
    return p ? names(model::Regions(db).citiesOf(p->code.substr(0, 2))) : std::vector<std::string>{};
}

std::vector<std::string> countiesOfCity(db::Database& db, const std::string& province, const std::string& city)
{
    const auto c = model::Regions(db).cityByName(province, city);
    // Counties are looked up by the first four characters of the city's code.
    return c ? names(model::Regions(db).countiesOf(c->code.substr(0, 4))) : std::vector<std::string>{};
}

RegionChoices initialRegionChoices(db::Database& db, const shell::SummaryScope& scope)
{
    model::Regions regions(db);
    RegionChoices choices;
    const std::string& level = scope.hzjb;
    // Wraps a found region as a one-name list, or an empty list when the lookup found nothing.
    auto only = [](const std::optional<model::Region>& r) {
        return r ? std::vector<std::string>{r->name} : std::vector<std::string>{};
    };
    // Only the national level offers every province and lets the user change it; every other level
    // shows one province, locked.
    if (level == "国家汇总") {
        choices.provinces = names(regions.provinces());
        choices.provinceEnabled = true;
    } else if (level == kCorps) {
        choices.provinces = only(regions.provinceByName("新疆维吾尔自治区"));
    } else if (level == kStateFarms) {
        choices.provinces = only(regions.provinceByName("黑龙江省"));
    } else {
        choices.provinces = only(regions.provinceByName(scope.sheng));
    }
    // The first province drives the city list; when none matched, an empty name is passed on.
    const std::string province = choices.provinces.empty() ? std::string() : choices.provinces.front();
    // City and county levels show only their own city; higher levels offer every city of the
    // province.
    if (level == "地级汇总" || level == "县级汇总")
        choices.cities = only(regions.cityByName(province, scope.shi));
    else
        choices.cities = citiesOfProvince(db, province);
    const std::string city = choices.cities.empty() ? std::string() : choices.cities.front();
    if (level == "县级汇总") {
        const auto county = regions.countyByNames(province, city, scope.xian);
        if (county)
            choices.counties = {county->name};
    } else {
        choices.counties = countiesOfCity(db, province, city);
    }
    // A list is locked when the level names its region: the city level fixes the city, the county
    // level city and county.
    choices.cityEnabled = level != "地级汇总" && level != "县级汇总";
    choices.countyEnabled = level != "县级汇总";
    return choices;
}

const std::array<const char*, kCodeComparisonColumns>& codeComparisonHeadings()
{
    static const std::array<const char*, kCodeComparisonColumns> headings = {
        "序号",     "省",       "市",       "县",       "企业名称", "库区名称", "库区编号",
        "仓房（油罐）名称", "仓房（油罐）编号", "廒间名称", "廒间编号", "货位名称", "货位编号", "整体编号"};
    return headings;
}

// Serial first, then the row's fields in heading order; names and the whole code padded, region
// names and codes as stored.
std::array<std::string, kCodeComparisonColumns> codeComparisonCells(const CodeComparisonRow& row, int serial)
{
    return {std::to_string(serial), row.sheng,         row.shi,          row.xian,
            padded(row.qymc),       padded(row.kdmc),  row.kdbm,         padded(row.cfmc),
            row.cfbm,               padded(row.ajmc),  row.ajbh,         padded(row.hwmc),
            row.hwbh,               padded(row.wholeCode)};
}

} // namespace veltora::reports
