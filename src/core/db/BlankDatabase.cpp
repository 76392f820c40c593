/*
 * Fills an empty database from CSV files: the schema, then provinces, cities and counties, each
 * code table, branches and summary levels, all in one transaction, followed by VACUUM. Each file's
 * first row is dropped as a header, and rows with too few fields are skipped.
 */
#include "db/BlankDatabase.h"
#include "base/Failure.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/Transaction.h"
#include "text/Csv.h"

#include <map>
#include <stdexcept>

namespace veltora::db {

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows body(const std::filesystem::path& file)
{
    Rows rows = text::readCsvFile(file);
    if (rows.empty())
        throw internalFailure("empty data file: " + file.string());
    // The first row is the header, so a file with only that row yields no rows.
    rows.erase(rows.begin());
    return rows;
}

// The pseudo-cities that group the counties a province administers directly.
std::string normalisedCityName(const std::string& name)
{
    if (name == "省直辖县级行政区划")
        return "省直辖县";
    if (name == "自治区直辖县级行政区划")
        return "自治区直辖县级行政单位";
    return name;
}

bool isProvinceAdministered(const std::string& cityName)
{
    return cityName == "省直辖县" || cityName == "自治区直辖县级行政单位";
}

// Provinces, then cities, then counties: each later file names its parent by a short code looked
// up in the maps filled before it. An unknown code makes at() throw std::out_of_range and stops
// the build.
void loadRegions(Database& db, const std::filesystem::path& dir)
{
    std::map<std::string, std::string> provinceNames; // 2-digit code → name
    std::map<std::string, std::string> cityNames;     // 4-digit code → name

    auto province = db.prepare("INSERT INTO province (代码, 省, 市, 名称, 省直管县标识) VALUES (?, ?, '', ?, 0)");
    for (const auto& r : body(dir / "provinces.csv")) {
        if (r.size() < 2)
            continue;
        provinceNames[r[0]] = r[1];
        // A two-digit province code is padded to six digits: "13" becomes "130000", with the city
        // left blank.
        province.bindAll(r[0] + "0000", r[1], r[1]).run();
    }
    auto city = db.prepare("INSERT INTO city (代码, 省, 市, 名称, 省直管县标识) VALUES (?, ?, ?, ?, 0)");
    for (const auto& r : body(dir / "cities.csv")) {
        if (r.size() < 3)
            continue;
        std::string name = normalisedCityName(r[1]);
        cityNames[r[0]] = name;
        // A four-digit city code is padded to six digits: "1301" becomes "130100". r[2] is its
        // province's code.
        city.bindAll(r[0] + "00", provinceNames.at(r[2]), name, name).run();
    }
    auto county = db.prepare("INSERT INTO county (代码, 省, 市, 名称, 省直管县标识) VALUES (?, ?, ?, ?, ?)");
    for (const auto& r : body(dir / "areas.csv")) {
        if (r.size() < 4)
            continue;
        const std::string& cityName = cityNames.at(r[2]);
        // The flag is 1 only for counties under one of the two pseudo-cities.
        county.bindAll(r[0], provinceNames.at(r[3]), cityName, r[1], isProvinceAdministered(cityName) ? 1 : 0)
            .run();
    }
}

void loadCodeTable(Database& db, const std::filesystem::path& file, std::string_view table)
{
    // Only dm_cflx has a TAB column; its third field must parse as an integer, or stoll throws.
    const bool withTab = table == "dm_cflx";
    auto insert = db.prepare("INSERT INTO " + quoteIdentifier(table) +
                             (withTab ? " (bh, mc, TAB) VALUES (?, ?, ?)" : " (bh, mc) VALUES (?, ?)"));
    for (const auto& r : body(file)) {
        if (r.size() < (withTab ? 3u : 2u))
            continue;
        insert.bind(1, r[0]).bind(2, r[1]);
        if (withTab)
            insert.bind(3, static_cast<std::int64_t>(std::stoll(r[2])));
        insert.run();
    }
}

} // namespace

void buildBlankDatabase(const std::filesystem::path& dataDir, const std::filesystem::path& target)
{
    // A missing or zero-length file is accepted; any other file is refused.
    if (std::filesystem::exists(target) && std::filesystem::file_size(target) != 0)
        throw internalFailure("target is not empty: " + target.string());
    Database db(target, Database::Mode::ReadWriteCreate);
    Transaction tx(db);
    createSchema(db);
    loadRegions(db, dataDir / "regions");
    for (auto table : codeTables())
        loadCodeTable(db, dataDir / "codes" / (std::string(table) + ".csv"), table);
    auto branch = db.prepare("INSERT INTO 分公司 (公司, 分公司) VALUES (?, ?)");
    for (const auto& r : body(dataDir / "branches.csv"))
        if (r.size() >= 2)
            branch.bindAll(r[0], r[1]).run();
    auto level = db.prepare("INSERT INTO 汇总级别 (序号, 汇总级别) VALUES (?, ?)");
    for (const auto& r : body(dataDir / "summary_levels.csv"))
        if (r.size() >= 2)
            level.bind(1, static_cast<std::int64_t>(std::stoll(r[0]))).bind(2, r[1]).run();
    tx.commit();
    // Run after the commit, since SQLite refuses VACUUM inside a transaction.
    db.exec("VACUUM");
}

} // namespace veltora::db
