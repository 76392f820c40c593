#include "shell/DatabaseRebuild.h"
#include "base/Failure.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Interruptible.h"
#include "db/Schema.h"
#include "db/Snapshot.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <numeric>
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

} // namespace

void mapIntoMemory(db::Database& db, const std::string& schema)
{
    db.exec("PRAGMA " + db::quoteIdentifier(schema) + ".mmap_size=" + std::to_string(std::int64_t(1) << 40));
}

namespace {

// How far a rebuild has got, for its progress: the rows copied of all rows
// offered, then the indexes built, then the check of the result.
class RebuildShare {
public:
    explicit RebuildShare(const std::function<void(double)>& progress) : progress_(progress) {}

    void setRows(std::int64_t total) { totalRows_ = std::max<std::int64_t>(total, 1); }
    void rowsCopied(std::int64_t rows) { moveTo(kRows * std::min(1.0, double(copied_ += rows) / double(totalRows_))); }
    void indexBuilt(std::size_t built, std::size_t total) { moveTo(kRows + kIndexes * double(built) / double(total)); }
    void checking() { moveTo(kRows + kIndexes); }
    // Called from within long statements: the same share again, so a stop
    // asked for meanwhile ends them.
    void again() const
    {
        if (progress_)
            progress_(share_);
    }

private:
    static constexpr double kRows = 0.7;
    static constexpr double kIndexes = 0.2;

    void moveTo(double share)
    {
        share_ = share;
        again();
    }

    const std::function<void(double)>& progress_;
    std::int64_t totalRows_ = 1;
    std::int64_t copied_ = 0;
    double share_ = 0;
};

std::int64_t single(db::Database& db, const std::string& sql)
{
    auto stmt = db.prepare(sql);
    stmt.step();
    return stmt.integer(0);
}

// Copies the rows of `table` from the attached "offered" file in rowid order,
// a slice of rowids at a time so that progress moves within a large table.
// `rows` is what the offered file counts, through an index of its own that
// need not match the table: it sets the slices' width and the progress only.
void copyRows(db::Database& fresh, const db::TableColumns& table, std::int64_t rows, RebuildShare& share)
{
    const bool keepRowid = !hasRowidColumn(fresh, table.name);
    std::vector<std::string> columns;
    if (keepRowid)
        columns.push_back("rowid");
    for (const auto& column : table.columns)
        columns.push_back(db::quoteIdentifier(column));
    const std::string list = joined(columns, ", ");
    const std::string name = db::quoteIdentifier(table.name);

    std::optional<db::Statement> insert;
    std::int64_t first = 0, last = 0;
    try {
        auto range = fresh.prepare("SELECT (SELECT min(rowid) FROM offered." + name + "), (SELECT max(rowid) FROM offered." +
                                   name + ")");
        range.step();
        if (range.isNull(0))
            return;
        first = range.integer(0);
        last = range.integer(1);
        insert.emplace(fresh.prepare("INSERT INTO main." + name + " (" + list + ") SELECT " + list + " FROM offered." +
                                     name + " WHERE rowid BETWEEN ? AND ? ORDER BY rowid"));
    } catch (const db::Error& e) {
        throw notOurs(table.name + ": " + e.detail());
    }
    // Rowids may lie anywhere in the 64-bit range: the slice width is
    // reckoned without overflow, in unsigned arithmetic.
    constexpr std::int64_t kRowsPerSlice = 20000;
    const std::uint64_t span = static_cast<std::uint64_t>(last) - static_cast<std::uint64_t>(first);
    const std::uint64_t slices = static_cast<std::uint64_t>(std::max<std::int64_t>(rows, 0) / kRowsPerSlice + 1);
    const std::uint64_t width = span / slices + 1;
    for (std::int64_t from = first;;) {
        const bool lastSlice = static_cast<std::uint64_t>(last) - static_cast<std::uint64_t>(from) < width;
        const std::int64_t to =
            lastSlice ? last : static_cast<std::int64_t>(static_cast<std::uint64_t>(from) + width - 1);
        insert->bind(1, from).bind(2, to);
        try {
            insert->run();
        } catch (const db::Error& e) {
            if (e.kind() == FailureKind::Conflict)
                throw Failure(FailureKind::Conflict, "表" + table.name + "中有重复的记录",
                              table.name + ": " + e.detail());
            if (e.kind() == FailureKind::Corrupt)
                throw notOurs(table.name + ": " + e.detail());
            throw;
        }
        share.rowsCopied(fresh.changes());
        if (lastSlice)
            break;
        from = to + 1;
    }
}

// A key of `table` that two or more of its rows share, for a message:
// "qyzzjgdm＝123456789"; empty when the table has no such key.
std::string sharedKey(db::Database& fresh, const std::string& table)
{
    const auto* survey = db::findSurveyTable(table);
    if (!survey)
        return {};
    std::vector<std::string> keys, present;
    for (auto key : survey->key) {
        keys.push_back(db::quoteIdentifier(std::string(key)));
        present.push_back(keys.back() + " IS NOT NULL");
    }
    auto stmt = fresh.prepare("SELECT " + joined(keys, ", ") + " FROM main." + db::quoteIdentifier(table) + " WHERE " +
                              joined(present, " AND ") + " GROUP BY " + joined(keys, ", ") +
                              " HAVING count(*) > 1 ORDER BY min(rowid) LIMIT 1");
    if (!stmt.step())
        return {};
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < survey->key.size(); ++i)
        parts.push_back(std::string(survey->key[i]) + "＝" + stmt.text(static_cast<int>(i)));
    return joined(parts, "，");
}

struct Index {
    std::string name;
    std::string table;
    std::string sql;
};

// Takes the indexes out of the freshly made schema, to be built again once
// the rows are in: one sort per index instead of a search per row.
std::vector<Index> takeOutIndexes(db::Database& fresh)
{
    std::vector<Index> indexes;
    auto list = fresh.prepare("SELECT name, tbl_name, sql FROM main.sqlite_schema WHERE type = 'index' AND sql IS NOT NULL");
    while (list.step())
        indexes.push_back({list.text(0), list.text(1), list.text(2)});
    for (const auto& index : indexes)
        fresh.exec("DROP INDEX main." + db::quoteIdentifier(index.name));
    return indexes;
}

void buildIndexes(db::Database& fresh, const std::vector<Index>& indexes, RebuildShare& share)
{
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        try {
            fresh.exec(indexes[i].sql);
        } catch (const db::Error& e) {
            if (e.kind() != FailureKind::Conflict)
                throw;
            const std::string key = sharedKey(fresh, indexes[i].table);
            throw Failure(FailureKind::Conflict,
                          "表" + indexes[i].table + "中有重复的记录" + (key.empty() ? "" : "（" + key + "）"),
                          indexes[i].table + ": " + e.detail() + (key.empty() ? "" : " (" + key + ")"));
        }
        share.indexBuilt(i + 1, indexes.size());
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

void checkOfferedDatabase(db::Database& offered, const std::function<void()>& progress)
{
    try {
        mapIntoMemory(offered);
        db::runInterruptibly(offered, progress, [&] {
            auto quick = offered.prepare("PRAGMA quick_check");
            while (quick.step())
                if (quick.text(0) != "ok")
                    throw notOurs("integrity: " + quick.text(0));
        });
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

std::vector<std::string> quickFindings(db::Database& db)
{
    std::vector<std::string> findings;
    auto quick = db.prepare("PRAGMA quick_check");
    while (quick.step())
        if (quick.text(0) != "ok")
            findings.push_back("integrity: " + quick.text(0));
    for (const auto& item : db::missingSchemaItems(db))
        findings.push_back("missing " + item);
    return findings;
}

void rebuildInto(const fs::path& offered, const fs::path& target, const std::function<void(double share)>& progress)
{
    RebuildShare share(progress);
    db::Database fresh(target, db::Database::Mode::ReadWriteCreate);
    // The file is thrown away whole when anything fails, so it needs no
    // journal at all, and the caller synchronises it once complete. The
    // cache holds the entries each index sorts.
    fresh.exec("PRAGMA journal_mode=OFF");
    fresh.exec("PRAGMA synchronous=OFF");
    fresh.exec("PRAGMA cache_size=-131072");
    db::attachSnapshot(fresh, offered, "offered");
    mapIntoMemory(fresh, "offered");
    db::runInterruptibly(fresh, [&] { share.again(); }, [&] {
        fresh.exec("BEGIN");
        db::createSchema(fresh);
        const auto indexes = takeOutIndexes(fresh);
        const auto tables = db::expectedTables();
        std::vector<std::int64_t> rows;
        try {
            for (const auto& table : tables)
                rows.push_back(single(fresh, "SELECT count(*) FROM offered." + db::quoteIdentifier(table.name)));
        } catch (const db::Error& e) {
            throw notOurs(e.detail());
        }
        share.setRows(std::accumulate(rows.begin(), rows.end(), std::int64_t(0)));
        for (std::size_t i = 0; i < tables.size(); ++i)
            copyRows(fresh, tables[i], rows[i], share);
        buildIndexes(fresh, indexes, share);
        fresh.exec("COMMIT");
        fresh.detach("offered");
        share.checking();
        if (auto findings = quickFindings(fresh); !findings.empty())
            throw Failure(FailureKind::Internal, "新的数据库未通过检查",
                          "the rebuilt database fails its check: " + findings.front());
    });
}

} // namespace veltora::shell
