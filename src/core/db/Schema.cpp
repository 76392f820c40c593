#include "db/Schema.h"
#include "db/Database.h"

#include <set>

namespace veltora::db {

namespace {

// Open columns get no declared type and therefore BLOB affinity, so values are stored as given;
// Text, Code, DateTime and Path fall to TEXT.
std::string_view sqlType(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Whole:
    case ColumnKind::Flag:
        return "INTEGER";
    case ColumnKind::Decimal:
        return "REAL";
    case ColumnKind::Open:
        return "";
    default:
        return "TEXT";
    }
}

// Tables beside the survey tables, columns in physical order.
const std::vector<TableColumns>& otherTables()
{
    // These lists must follow kOtherTablesSql and the code-table loop in createSchema column for
    // column, since missingSchemaItems checks against them.
    static const std::vector<TableColumns> tables = [] {
        std::vector<TableColumns> t = {
            {"userinfo", {"ID", "f2", "passwd", "hzjb", "hzxzqh", "sheng", "shi", "xian"}},
            {"province", {"ID", "代码", "省", "市", "名称", "省直管县标识"}},
            {"city", {"ID", "代码", "省", "市", "名称", "省直管县标识"}},
            {"county", {"ID", "代码", "省", "市", "名称", "省直管县标识"}},
            {"分公司", {"ID", "公司", "分公司"}},
            {"汇总级别", {"序号", "汇总级别"}},
        };
        for (auto name : codeTables()) {
            TableColumns c{std::string(name), {"bh", "mc"}};
            // Only dm_cflx carries the third column TAB, matching createSchema.
            if (name == "dm_cflx")
                c.columns.push_back("TAB");
            t.push_back(std::move(c));
        }
        return t;
    }();
    return tables;
}

const char* const kOtherTablesSql = R"sql(
CREATE TABLE userinfo (ID INTEGER PRIMARY KEY, f2 TEXT, passwd TEXT, hzjb TEXT, hzxzqh TEXT,
                       sheng TEXT, shi TEXT, xian TEXT);
CREATE TABLE province (ID INTEGER PRIMARY KEY, 代码 TEXT, 省 TEXT, 市 TEXT, 名称 TEXT, 省直管县标识 INTEGER);
CREATE TABLE city (ID INTEGER PRIMARY KEY, 代码 TEXT, 省 TEXT, 市 TEXT, 名称 TEXT, 省直管县标识 INTEGER);
CREATE TABLE county (ID INTEGER PRIMARY KEY, 代码 TEXT, 省 TEXT, 市 TEXT, 名称 TEXT, 省直管县标识 INTEGER);
CREATE TABLE 分公司 (ID INTEGER PRIMARY KEY, 公司 TEXT, 分公司 TEXT);
CREATE TABLE 汇总级别 (序号 INTEGER, 汇总级别 TEXT);
CREATE INDEX province_code ON province(代码);
CREATE INDEX city_code ON city(代码);
CREATE INDEX county_code ON county(代码);
CREATE INDEX county_names ON county(省, 市, 名称);
CREATE INDEX branch_company ON 分公司(公司);
)sql";

// Indexes for the columns the lists and reports filter and join on. The
// enterprise list's order (xzqhdm, qyzzjgdm) is tz_qiye_region_key's, so the
// list finds its rows without reading the table.
const char* const kSurveyIndexesSql = R"sql(
CREATE INDEX IF NOT EXISTS tz_qiye_region_key ON tz_qiye(xzqhdm, qyzzjgdm);
CREATE INDEX IF NOT EXISTS tz_qiye_qymc ON tz_qiye(qymc);
CREATE INDEX IF NOT EXISTS tz_kudian_xzqhdm ON tz_kudian(xzqhdm);
CREATE INDEX IF NOT EXISTS tz_cangfang_cflx ON tz_cangfang(cflxbh);
)sql";

} // namespace

const std::vector<std::string_view>& codeTables()
{
    static const std::vector<std::string_view> names = {
        "dm_qyxz", "dm_jyywlx", "dm_cflx", "dm_cfjg", "dm_cfsyqk",
        "dm_cfzt", "dm_yggg", "dm_ygsyqk", "dm_ygzt", "dm_zyyw",
    };
    return names;
}

std::vector<TableColumns> expectedTables()
{
    std::vector<TableColumns> tables;
    for (const auto& t : surveyTables()) {
        TableColumns c{std::string(t.name), {}};
        for (const auto& col : t.columns)
            c.columns.emplace_back(col.name);
        // Appended in the order createSchema writes them: merge columns, then the record number,
        // then sbbs.
        if (!t.recordNumber.empty())
            c.columns.emplace_back(t.recordNumber);
        if (t.hasSbbs)
            c.columns.emplace_back("sbbs");
        tables.push_back(std::move(c));
    }
    for (const auto& t : otherTables())
        tables.push_back(t);
    return tables;
}

void createSchema(Database& db)
{
    std::string sql;
    for (const auto& t : surveyTables()) {
        // Table and column names go in unquoted, taken from the fixed survey table descriptions.
        sql += "CREATE TABLE " + std::string(t.name) + " (";
        bool first = true;
        for (const auto& col : t.columns) {
            if (!first)
                sql += ", ";
            first = false;
            sql += std::string(col.name);
            auto type = sqlType(col.kind);
            if (!type.empty())
                sql += " " + std::string(type);
        }
        // INTEGER PRIMARY KEY makes the record number an alias of the rowid, so lastInsertRowId
        // returns it.
        if (!t.recordNumber.empty())
            sql += ", " + std::string(t.recordNumber) + " INTEGER PRIMARY KEY";
        if (t.hasSbbs)
            sql += ", sbbs TEXT";
        sql += ");\n";
        std::string keyList;
        // A key {a, b} on table t gives "CREATE UNIQUE INDEX t_key ON t(a, b)"; this index raises
        // SQLITE_CONSTRAINT_UNIQUE on a duplicate.
        for (auto k : t.key)
            keyList += (keyList.empty() ? "" : ", ") + std::string(k);
        sql += "CREATE UNIQUE INDEX " + std::string(t.name) + "_key ON " + std::string(t.name) + "(" +
               keyList + ");\n";
    }
    // The survey indexes use IF NOT EXISTS, so addMissingIndexes can run the same text on any
    // database. The other tables' CREATE statements have no such guard and suit only an empty
    // database.
    sql += kSurveyIndexesSql;
    sql += kOtherTablesSql;
    for (auto name : codeTables()) {
        sql += "CREATE TABLE " + std::string(name) + " (bh TEXT, mc TEXT";
        if (name == "dm_cflx")
            sql += ", TAB INTEGER";
        sql += ");\n";
    }
    // The statements run in one exec call; in autocommit, a failure partway leaves the earlier
    // ones applied.
    db.exec(sql);
}

void addMissingIndexes(Database& db) { db.exec(kSurveyIndexesSql); }

std::vector<std::string> missingSchemaItems(Database& db, std::string_view schemaName)
{
    std::vector<std::string> missing;
    for (const auto& table : expectedTables()) {
        auto stmt = db.prepare("SELECT name FROM pragma_table_info(?, ?)");
        stmt.bindAll(table.name, std::string(schemaName));
        std::set<std::string> present;
        while (stmt.step()) {
            std::string name = stmt.text(0);
            // Only ASCII letters are folded, as in SQLite's own identifier matching; non-ASCII
            // names compare byte for byte.
            for (auto& ch : name)
                if (ch >= 'A' && ch <= 'Z')
                    ch = static_cast<char>(ch - 'A' + 'a');
            present.insert(name);
        }
        if (present.empty()) {
            missing.push_back("table " + table.name);
            continue;
        }
        for (const auto& col : table.columns) {
            std::string lower = col;
            for (auto& ch : lower)
                if (ch >= 'A' && ch <= 'Z')
                    ch = static_cast<char>(ch - 'A' + 'a');
            if (!present.count(lower))
                missing.push_back("column " + table.name + "." + col);
        }
    }
    return missing;
}

std::vector<std::string> verifyDatabase(Database& db)
{
    std::vector<std::string> findings;
    // integrity_check returns the single row "ok" when sound; otherwise each row describes one
    // problem and becomes a finding.
    auto integrity = db.prepare("PRAGMA integrity_check");
    while (integrity.step())
        if (integrity.text(0) != "ok")
            findings.push_back("integrity: " + integrity.text(0));
    // Only main is checked, through the default schemaName.
    for (const auto& item : missingSchemaItems(db))
        findings.push_back("missing " + item);
    return findings;
}

} // namespace veltora::db
