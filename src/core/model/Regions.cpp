/*
 * Answers region lookups with one prepared query per call against the province, city and county
 * tables. Their codes nest by prefix: the first two characters name the province and the first
 * four the city. Lookups by name can match several rows and return the one with the lowest code.
 */
#include "model/Regions.h"
#include "db/Database.h"

namespace veltora::model {

namespace {

std::vector<Region> regionList(db::Statement& stmt)
{
    std::vector<Region> out;
    while (stmt.step())
        out.push_back({stmt.text(0), stmt.text(1)});
    return out;
}

// Reads only the first row; an empty result gives nullopt.
std::optional<Region> firstRegion(db::Statement& stmt)
{
    if (!stmt.step())
        return std::nullopt;
    return Region{stmt.text(0), stmt.text(1)};
}

std::optional<County> firstCounty(db::Statement& stmt)
{
    if (!stmt.step())
        return std::nullopt;
    // Column 4 marks a county as province-administered only when it is exactly 1.
    return County{stmt.text(0), stmt.text(1), stmt.text(2), stmt.text(3), stmt.integer(4) == 1};
}

// Ends with a space so a WHERE clause can be appended directly; the column order matches
// firstCounty's indexes 0 to 4.
constexpr const char* kCountyColumns = "SELECT 代码, 省, 市, 名称, 省直管县标识 FROM county ";

} // namespace

std::vector<Region> Regions::provinces() const
{
    auto stmt = db_.prepare("SELECT 代码, 名称 FROM province ORDER BY 代码");
    return regionList(stmt);
}

std::optional<Region> Regions::provinceByName(const std::string& name) const
{
    auto stmt = db_.prepare("SELECT 代码, 名称 FROM province WHERE 名称 = ? ORDER BY 代码");
    stmt.bind(1, name);
    return firstRegion(stmt);
}

std::optional<Region> Regions::provinceByCode(const std::string& code) const
{
    auto stmt = db_.prepare("SELECT 代码, 名称 FROM province WHERE 代码 = ?");
    stmt.bind(1, code);
    return firstRegion(stmt);
}

std::vector<Region> Regions::citiesOf(const std::string& provincePrefix) const
{
    // Prefix "41" selects every city whose code starts with 41, such as 410100.
    auto stmt = db_.prepare("SELECT 代码, 名称 FROM city WHERE substr(代码, 1, 2) = ? ORDER BY 代码");
    stmt.bind(1, provincePrefix);
    return regionList(stmt);
}

std::optional<Region> Regions::cityByName(const std::string& province, const std::string& city) const
{
    auto stmt = db_.prepare("SELECT 代码, 名称 FROM city WHERE 名称 = ? AND 省 = ? ORDER BY 代码");
    // Binds city before province, matching the placeholder order 名称 then 省.
    stmt.bindAll(city, province);
    return firstRegion(stmt);
}

std::optional<Region> Regions::cityByCode(const std::string& code) const
{
    auto stmt = db_.prepare("SELECT 代码, 名称 FROM city WHERE 代码 = ?");
    stmt.bind(1, code);
    return firstRegion(stmt);
}

std::vector<Region> Regions::countiesOf(const std::string& cityPrefix) const
{
    auto stmt = db_.prepare("SELECT 代码, 名称 FROM county WHERE substr(代码, 1, 4) = ? ORDER BY 代码");
    stmt.bind(1, cityPrefix);
    return regionList(stmt);
}

std::optional<County> Regions::countyByNames(const std::string& province, const std::string& city,
                                             const std::string& county) const
{
    auto stmt = db_.prepare(std::string(kCountyColumns) + "WHERE 省 = ? AND 市 = ? AND 名称 = ? ORDER BY 代码");
    stmt.bindAll(province, city, county);
    return firstCounty(stmt);
}

std::optional<County> Regions::countyByCode(const std::string& code) const
{
    auto stmt = db_.prepare(std::string(kCountyColumns) + "WHERE 代码 = ?");
    stmt.bind(1, code);
    return firstCounty(stmt);
}

std::vector<std::string> Regions::codePrefixesNamed(const std::string& part) const
{
    std::vector<std::string> prefixes;
    // An empty part would be found in every name, so it gives no prefixes at all.
    if (part.empty())
        return prefixes;
    // ?1 is reused in all three selects, so a single bind serves them, and UNION drops repeated
    // prefixes. A match in a province name gives two characters such as "41", alongside
    // four-character prefixes from cities and six-character ones from counties.
    auto stmt = db_.prepare("SELECT substr(代码, 1, 2) FROM province WHERE instr(名称, ?1) > 0"
                            " UNION SELECT substr(代码, 1, 4) FROM city WHERE instr(名称, ?1) > 0"
                            " UNION SELECT 代码 FROM county WHERE instr(名称, ?1) > 0");
    stmt.bind(1, part);
    while (stmt.step())
        prefixes.push_back(stmt.text(0));
    return prefixes;
}

} // namespace veltora::model
