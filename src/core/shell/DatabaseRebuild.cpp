#include "shell/DatabaseRebuild.h"
#include "base/Failure.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Schema.h"

#include <cerrno>
#include <optional>
#include <stdlib.h>

namespace fs = std::filesystem;

namespace veltora::shell {

namespace {

const char* const kNotOurs = "不是本系统的数据库";

Failure notOurs(const std::string& finding)
{
    return Failure(FailureKind::Corrupt, kNotOurs, "not a database of this program: " + finding);
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string out;
    for (const auto& part : parts)
        out += (out.empty() ? "" : separator) + part;
    return out;
}

// Whether `table` of `db` has a column that is its rowid (INTEGER PRIMARY KEY).
bool hasRowidColumn(db::Database& db, const std::string& table)
{
    auto stmt = db.prepare("SELECT COUNT(*) FROM pragma_table_info(?) WHERE pk = 1 AND upper(type) = 'INTEGER'");
    stmt.bind(1, table);
    stmt.step();
    return stmt.integer(0) == 1;
}

// The key of the row `select` stands on, for a message: "qyzzjgdm＝123456789".
std::string keyOfRow(const db::TableColumns& table, const db::Statement& select, int firstColumn)
{
    const auto* survey = db::findSurveyTable(table.name);
    if (!survey)
        return {};
    std::vector<std::string> parts;
    for (auto key : survey->key)
        for (std::size_t i = 0; i < table.columns.size(); ++i)
            if (table.columns[i] == key)
                parts.push_back(std::string(key) + "＝" + select.text(firstColumn + static_cast<int>(i)));
    return joined(parts, "，");
}

void copyRows(db::Database& offered, db::Database& fresh, const db::TableColumns& table)
{
    const bool keepRowid = !hasRowidColumn(fresh, table.name);
    std::vector<std::string> columns;
    if (keepRowid)
        columns.push_back("rowid");
    for (const auto& column : table.columns)
        columns.push_back(db::quoteIdentifier(column));
    const std::string list = joined(columns, ", ");
    const std::string name = db::quoteIdentifier(table.name);
    std::vector<std::string> marks(columns.size(), "?");

    std::optional<db::Statement> select;
    try {
        select.emplace(offered.prepare("SELECT " + list + " FROM main." + name + " ORDER BY rowid"));
    } catch (const db::Error& e) {
        throw notOurs(table.name + ": " + e.detail());
    }
    auto insert = fresh.prepare("INSERT INTO " + name + " (" + list + ") VALUES (" + joined(marks, ", ") + ")");
    for (;;) {
        try {
            if (!select->step())
                break;
        } catch (const db::Error& e) {
            throw notOurs(table.name + ": " + e.detail());
        }
        for (int i = 0; i < static_cast<int>(columns.size()); ++i)
            insert.bind(i + 1, select->value(i));
        try {
            insert.run();
        } catch (const db::Error& e) {
            if (e.kind() != FailureKind::Conflict)
                throw;
            const std::string key = keyOfRow(table, *select, keepRowid ? 1 : 0);
            throw Failure(FailureKind::Conflict,
                          "表" + table.name + "中有重复的记录" + (key.empty() ? "" : "（" + key + "）"),
                          table.name + ": " + e.detail() + (key.empty() ? "" : " (" + key + ")"));
        }
    }
}

} // namespace

PrivateCopy::PrivateCopy(const fs::path& offered)
{
    std::error_code ec;
    const auto status = fs::status(offered, ec);
    if (!fs::exists(status))
        throw systemFailure(ENOENT, "“" + offered.string() + "”");
    if (!fs::is_regular_file(status))
        throw notOurs(offered.string() + " is not a file");
    std::string pattern = (fs::temp_directory_path() / "veltora-offered-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw systemFailure(errno, "临时文件夹");
    folder_ = pattern;
    file_ = folder_ / "offered.db";
    fs::copy_file(offered, file_, ec);
    if (ec) {
        fs::remove_all(folder_, ec);
        throw systemFailure(ec.value(), "临时文件夹", "copying " + offered.string() + ": " + ec.message());
    }
}

PrivateCopy::~PrivateCopy()
{
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

void checkOfferedDatabase(db::Database& offered)
{
    try {
        auto integrity = offered.prepare("PRAGMA integrity_check");
        while (integrity.step())
            if (integrity.text(0) != "ok")
                throw notOurs("integrity: " + integrity.text(0));
        auto kind = offered.prepare("SELECT type, sql FROM main.sqlite_schema WHERE name = ? COLLATE NOCASE "
                                    "AND type IN ('table', 'view')");
        for (const auto& table : db::expectedTables()) {
            kind.bind(1, table.name);
            const bool found = kind.step();
            const bool realTable = found && kind.text(0) == "table" && kind.text(1).rfind("CREATE TABLE", 0) == 0;
            kind.reset();
            if (!realTable)
                throw notOurs("no table " + table.name + (found ? " (a view or virtual table stands in its place)" : ""));
        }
        if (auto missing = db::missingSchemaItems(offered); !missing.empty())
            throw notOurs("missing " + missing.front());
    } catch (const db::Error& e) {
        throw notOurs(e.detail());
    }
}

void rebuildInto(db::Database& offered, const fs::path& target)
{
    {
        db::Database fresh(target, db::Database::Mode::ReadWriteCreate);
        // The file is thrown away whole when anything fails, so it needs no
        // journal on disk, and the caller synchronises it once complete.
        fresh.exec("PRAGMA journal_mode=MEMORY");
        fresh.exec("PRAGMA synchronous=OFF");
        fresh.exec("BEGIN");
        db::createSchema(fresh);
        for (const auto& table : db::expectedTables())
            copyRows(offered, fresh, table);
        fresh.exec("COMMIT");
    }
    db::Database result(target, db::Database::Mode::ReadOnly);
    if (auto findings = db::verifyDatabase(result); !findings.empty())
        throw Failure(FailureKind::Internal, "新的数据库未通过检查", "the rebuilt database fails its check: " + findings.front());
}

} // namespace veltora::shell
