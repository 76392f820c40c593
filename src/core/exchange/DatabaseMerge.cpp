#include "exchange/DatabaseMerge.h"
#include "db/Database.h"
#include "db/Error.h"
#include "exchange/ExchangeConfiguration.h"
#include "model/Sbbs.h"

#include <set>

namespace veltora::exchange {

namespace {

// Deleting an enterprise removes it from every level of the hierarchy.
const char* const kEnterpriseTables[] = {"tz_qiye", "tz_kudian", "tz_cangfang", "tz_aojian", "tz_huowei", "tz_youguan"};

std::string lower(std::string s)
{
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

void checkForeign(db::Database& foreign, const ExchangeConfiguration& config, const std::string& name)
{
    for (const auto& table : config.tables) {
        if (!table.exchanged)
            continue;
        auto kind = foreign.prepare("SELECT type FROM sqlite_schema WHERE lower(name) = lower(?)");
        kind.bind(1, table.name);
        if (!kind.step() || kind.text(0) != "table")
            throw MergeError(name + " lacks the table " + table.name);
        // Only the tables that are read need to be sound (the name is from the fixed list).
        auto check = foreign.prepare("PRAGMA quick_check(" + db::quoteIdentifier(table.name) + ")");
        while (check.step())
            if (check.text(0) != "ok")
                throw MergeError(name + " is damaged: " + check.text(0));
        auto info = foreign.prepare("SELECT name FROM pragma_table_info(?)");
        info.bind(1, table.name);
        std::set<std::string> present;
        while (info.step())
            present.insert(lower(info.text(0)));
        for (const auto& column : table.columns)
            if (!present.count(lower(column.name)))
                throw MergeError(name + " lacks the column " + table.name + "." + column.name);
    }
}

void copyTable(db::Database& from, db::Database& to, const ExchangeTable& table)
{
    // Names come from the fixed survey lists (checked when the configuration was read).
    std::string columns, marks;
    for (const auto& column : table.columns) {
        columns += (columns.empty() ? "" : ", ") + db::quoteIdentifier(column.name);
        marks += marks.empty() ? "?" : ", ?";
    }
    const auto quoted = db::quoteIdentifier(table.name);
    auto read = from.prepare("SELECT " + columns + " FROM " + quoted + " NOT INDEXED");
    auto write = to.prepare("INSERT INTO " + quoted + " (" + columns + ") VALUES (" + marks + ")");
    const int n = static_cast<int>(table.columns.size());
    while (read.step()) {
        write.reset();
        for (int i = 0; i < n; ++i)
            write.bind(i + 1, read.value(i));
        write.run();
    }
}

} // namespace

std::vector<std::string> mergeDatabase(db::Database& db, const std::filesystem::path& file,
                                       const ExchangeConfiguration& config)
{
    const std::string name = file.filename().string();
    std::vector<std::string> enterprises;
    try {
        auto foreign = db::openForeignReadOnly(file);
        checkForeign(foreign, config, name);
        // Read from the table itself: quick_check does not vouch for its indexes.
        auto codes = foreign.prepare("SELECT DISTINCT qyzzjgdm FROM tz_qiye NOT INDEXED WHERE qyzzjgdm IS NOT NULL");
        while (codes.step())
            enterprises.push_back(codes.text(0));
        for (const char* table : kEnterpriseTables) {
            auto remove = db.prepare(std::string("DELETE FROM ") + table + " WHERE qyzzjgdm = ?");
            for (const auto& code : enterprises) {
                remove.reset();
                remove.bind(1, code).run();
            }
        }
        for (const auto& table : config.tables)
            if (table.exchanged)
                copyTable(foreign, db, table);
        for (const auto& code : enterprises)
            model::refreshSbbsOfEnterprise(db, code);
    } catch (const db::Error& e) {
        throw MergeError(name + ": " + e.what());
    }
    return enterprises;
}

} // namespace veltora::exchange
