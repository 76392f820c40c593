#include "exchange/DatabaseMerge.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Schema.h"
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

} // namespace

DatabaseMerge::DatabaseMerge(db::Database& db, const ExchangeConfiguration& config) : db_(db), config_(config) {}

DatabaseMerge::~DatabaseMerge()
{
    try {
        detachAll();
    } catch (const db::Error&) {
        // Detaching fails only inside an open transaction, which the caller ends first.
    }
}

int DatabaseMerge::attach(const std::filesystem::path& file)
{
    if (static_cast<int>(aliases_.size()) >= kMaxAttached)
        throw MergeError("an archive may hold at most " + std::to_string(kMaxAttached) + " database files");
    std::string alias = "merge_src" + std::to_string(aliases_.size());
    const std::string name = file.filename().string();
    try {
        db_.attachReadOnly(file, alias);
    } catch (const db::Error& e) {
        throw MergeError(name + ": " + e.what());
    }
    aliases_.push_back(alias);
    const std::string schema = db::quoteIdentifier(alias);
    try {
        auto check = db_.prepare("PRAGMA " + schema + ".integrity_check");
        while (check.step())
            if (check.text(0) != "ok")
                throw MergeError(name + " is damaged: " + check.text(0));
        for (const auto& table : config_.tables) {
            if (!table.exchanged)
                continue;
            auto kind = db_.prepare("SELECT type FROM " + schema + ".sqlite_schema WHERE lower(name) = lower(?)");
            kind.bind(1, table.name);
            if (!kind.step() || kind.text(0) != "table")
                throw MergeError(name + " lacks the table " + table.name);
            auto info = db_.prepare("SELECT name FROM pragma_table_info(?, ?)");
            info.bindAll(table.name, alias);
            std::set<std::string> present;
            while (info.step())
                present.insert(lower(info.text(0)));
            for (const auto& column : table.columns)
                if (!present.count(lower(column.name)))
                    throw MergeError(name + " lacks the column " + table.name + "." + column.name);
        }
    } catch (const db::Error& e) {
        throw MergeError(name + " is not a usable database: " + e.what());
    }
    return static_cast<int>(aliases_.size()) - 1;
}

std::vector<std::string> DatabaseMerge::merge(int handle)
{
    const std::string schema = db::quoteIdentifier(aliases_.at(static_cast<std::size_t>(handle)));
    std::vector<std::string> enterprises;
    try {
        auto codes = db_.prepare("SELECT DISTINCT qyzzjgdm FROM " + schema + ".tz_qiye WHERE qyzzjgdm IS NOT NULL");
        while (codes.step())
            enterprises.push_back(codes.text(0));
        for (const char* table : kEnterpriseTables)
            db_.exec(std::string("DELETE FROM main.") + table + " WHERE qyzzjgdm IN (SELECT qyzzjgdm FROM " + schema +
                     ".tz_qiye)");
        for (const auto& table : config_.tables) {
            if (!table.exchanged)
                continue;
            // Names come from the fixed survey lists (checked when the configuration was read).
            std::string columns;
            for (const auto& column : table.columns)
                columns += (columns.empty() ? "" : ", ") + db::quoteIdentifier(column.name);
            db_.exec("INSERT INTO main." + db::quoteIdentifier(table.name) + " (" + columns + ") SELECT " + columns +
                     " FROM " + schema + "." + db::quoteIdentifier(table.name));
        }
        for (const auto& code : enterprises)
            model::refreshSbbsOfEnterprise(db_, code);
    } catch (const db::Error& e) {
        throw MergeError(e.what());
    }
    return enterprises;
}

void DatabaseMerge::detachAll()
{
    while (!aliases_.empty()) {
        db_.detach(aliases_.back());
        aliases_.pop_back();
    }
}

} // namespace veltora::exchange
