#include "exchange/DatabaseMerge.h"
#include "base/Failure.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Schema.h"
#include "db/Statement.h"
#include "exchange/ExchangeConfiguration.h"
#include "exchange/ImportAccount.h"
#include "exchange/MergedValues.h"
#include "model/Sbbs.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>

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
    // One read of the schema for the exchanged tables: each archive is checked anew.
    std::vector<std::string> names;
    std::string marks;
    for (const auto& table : config.tables)
        if (table.exchanged) {
            names.push_back(lower(table.name));
            marks += marks.empty() ? "?" : ", ?";
        }
    std::map<std::string, std::set<std::string>> columnsOf;
    auto schema = foreign.prepare("SELECT lower(m.name), lower(p.name) FROM sqlite_schema AS m"
                                  " JOIN pragma_table_info(m.name) AS p WHERE m.type = 'table'"
                                  " AND lower(m.name) IN (" + marks + ")");
    for (std::size_t i = 0; i < names.size(); ++i)
        schema.bind(static_cast<int>(i) + 1, names[i]);
    while (schema.step())
        columnsOf[schema.text(0)].insert(schema.text(1));
    for (const auto& table : config.tables) {
        if (!table.exchanged)
            continue;
        const auto present = columnsOf.find(lower(table.name));
        if (present == columnsOf.end())
            throw Failure(FailureKind::Corrupt, name + " lacks the table " + table.name);
        for (const auto& column : table.columns)
            if (!present->second.count(lower(column.name)))
                throw Failure(FailureKind::Corrupt, name + " lacks the column " + table.name + "." + column.name);
        // Only the tables that are read need to be sound (the name is from the fixed list).
        auto check = foreign.prepare("PRAGMA quick_check(" + db::quoteIdentifier(table.name) + ")");
        while (check.step())
            if (check.text(0) != "ok")
                throw Failure(FailureKind::Corrupt, name + " is damaged: " + check.text(0));
    }
}

std::string keyList(const ExchangeTable& table)
{
    std::string keys;
    for (const auto& column : table.columns)
        if (column.key)
            keys += (keys.empty() ? "" : ", ") + db::quoteIdentifier(column.name);
    return keys;
}

std::vector<std::string> rowKey(const db::Statement& row, int count)
{
    std::vector<std::string> values;
    for (int i = 0; i < count; ++i)
        values.push_back(row.text(i));
    return values;
}

int keyCount(const ExchangeTable& table)
{
    int n = 0;
    for (const auto& column : table.columns)
        n += column.key ? 1 : 0;
    return n;
}

// Every row belongs to an enterprise the archive carries: a row without an
// enterprise code would be added again at every import, and one naming an
// enterprise the archive lacks would attach to a stored one.
void checkEnterprises(db::Database& foreign, const ExchangeTable& table)
{
    const auto quoted = db::quoteIdentifier(table.name);
    const std::string keys = keyList(table);
    if (keys.empty())
        return;
    auto blank = foreign.prepare("SELECT " + keys + " FROM " + quoted +
                                 " NOT INDEXED WHERE qyzzjgdm IS NULL OR trim(qyzzjgdm) = '' LIMIT 1");
    if (blank.step())
        throw Failure(FailureKind::Refused, describeRow(table, rowKey(blank, keyCount(table))) + "没有组织机构代码");
    if (table.name == "tz_qiye")
        return;
    auto orphan = foreign.prepare("SELECT " + keys + " FROM " + quoted +
                                  " NOT INDEXED WHERE qyzzjgdm NOT IN (SELECT qyzzjgdm FROM tz_qiye NOT INDEXED) LIMIT 1");
    if (orphan.step())
        throw Failure(FailureKind::Refused, describeRow(table, rowKey(orphan, keyCount(table))) + "所属的企业不在数据包的企业表中");
}

// The row's sbbs is written with the row from the values bound for its key
// columns (", ?3 || ?5"), so the rows need no second pass. Empty when the
// table has no sbbs, or when the configuration lacks one of its columns: that
// column stays NULL, and so does sbbs.
std::string sbbsValue(const ExchangeTable& table)
{
    std::string joined;
    for (const auto& part : model::sbbsColumns(table.name)) {
        const auto column = std::find_if(table.columns.begin(), table.columns.end(),
                                         [&](const ExchangeColumn& c) { return lower(c.name) == part; });
        if (column == table.columns.end())
            return {};
        joined += (joined.empty() ? ", ?" : " || ?") + std::to_string(column - table.columns.begin() + 1);
    }
    return joined;
}

std::string sbbsColumn(const ExchangeTable& table)
{
    return sbbsValue(table).empty() ? "" : ", sbbs";
}

CheckedTable readTable(db::Database& from, const ExchangeTable& table)
{
    // Names come from the fixed survey lists (checked when the configuration was read).
    std::string columns, marks;
    std::vector<std::size_t> keys;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        columns += (columns.empty() ? "" : ", ") + db::quoteIdentifier(table.columns[i].name);
        marks += marks.empty() ? "?" : ", ?";
        if (table.columns[i].key)
            keys.push_back(i);
    }
    const auto quoted = db::quoteIdentifier(table.name);
    CheckedTable checked{table.name,
                         "INSERT INTO " + quoted + " (" + columns + sbbsColumn(table) + ") VALUES (" + marks +
                             sbbsValue(table) + ")",
                         table.columns.size(),
                         {}};
    auto read = from.prepare("SELECT " + columns + " FROM " + quoted + " NOT INDEXED");
    const MergedValueRules rules(table);
    const int n = static_cast<int>(table.columns.size());
    while (read.step()) {
        for (int i = 0; i < n; ++i) {
            auto value = read.value(i);
            if (auto fault = rules.fault(static_cast<std::size_t>(i), value)) {
                std::vector<std::string> key;
                for (auto k : keys)
                    key.push_back(read.text(static_cast<int>(k)));
                throw Failure(FailureKind::Refused, describeRow(table, key) + "的 " + *fault);
            }
            checked.values.push_back(std::move(value));
        }
    }
    return checked;
}

// The key of the row at `offset` of a checked table, by the columns at `columns`, as one text.
std::string joinedKey(const CheckedTable& table, std::size_t offset, const std::vector<std::size_t>& columns)
{
    std::string key;
    for (const auto i : columns)
        key += db::valueText(table.values[offset + i]) + '\x1f';
    return key;
}

// The indexes of `names` among the table's columns; nothing when one is missing.
std::optional<std::vector<std::size_t>> columnsOf(const ExchangeTable& table, const std::vector<std::string_view>& names)
{
    std::vector<std::size_t> found;
    for (const auto name : names) {
        const auto column = std::find_if(table.columns.begin(), table.columns.end(),
                                         [&](const ExchangeColumn& c) { return c.name == name; });
        if (column == table.columns.end())
            return std::nullopt;
        found.push_back(static_cast<std::size_t>(column - table.columns.begin()));
    }
    return found;
}

// Every row below the depot hangs under a parent the file carries: the
// stored rows of the file's enterprises give way to the file's, so a
// parent missing from the file is missing after the merge.
void checkParents(const CheckedDatabase& checked, const ExchangeConfiguration& config)
{
    std::vector<const ExchangeTable*> exchanged;
    for (const auto& table : config.tables)
        if (table.exchanged)
            exchanged.push_back(&table);
    for (std::size_t t = 0; t < exchanged.size(); ++t) {
        const auto& table = *exchanged[t];
        const auto* parent = table.survey ? parentOf(*table.survey) : nullptr;
        if (!parent || parent->name == "tz_qiye") // enterprises are checked by checkEnterprises
            continue;
        const auto above = std::find_if(exchanged.begin(), exchanged.end(),
                                        [&](const ExchangeTable* c) { return c->name == parent->name; });
        const auto childColumns = columnsOf(table, parent->key);
        const auto parentColumns = above == exchanged.end() ? std::nullopt : columnsOf(**above, parent->key);
        if (!childColumns || !parentColumns)
            continue; // a configuration without the parent or its key: nothing to look up by
        const auto& rows = checked.tables[t];
        const auto& parents = checked.tables[static_cast<std::size_t>(above - exchanged.begin())];
        std::unordered_set<std::string> carried;
        for (std::size_t row = 0; row < parents.values.size(); row += parents.columns)
            carried.insert(joinedKey(parents, row, *parentColumns));
        for (std::size_t row = 0; row < rows.values.size(); row += rows.columns) {
            if (carried.count(joinedKey(rows, row, *childColumns)))
                continue;
            std::vector<std::string> key;
            for (std::size_t i = 0; i < table.columns.size(); ++i)
                if (table.columns[i].key)
                    key.push_back(db::valueText(rows.values[row + i]));
            throw Failure(FailureKind::Refused, describeRow(table, key) + "所属的" + std::string(parent->recordName) + "不在数据包中");
        }
    }
}

CheckedDatabase readChecked(db::Database& foreign, const ExchangeConfiguration& config)
{
    for (const auto& table : config.tables)
        if (table.exchanged)
            checkEnterprises(foreign, table);
    CheckedDatabase checked;
    // Read from the table itself: quick_check does not vouch for its indexes.
    auto sent = foreign.prepare("SELECT qyzzjgdm, qymc, xzqhdm, max(coalesce(tbsj, ''), coalesce(xgsj, ''))"
                                " FROM tz_qiye NOT INDEXED GROUP BY qyzzjgdm");
    while (sent.step())
        checked.enterprises.push_back({sent.text(0), sent.text(1), sent.text(2), sent.text(3)});
    for (const auto& table : config.tables)
        if (table.exchanged)
            checked.tables.push_back(readTable(foreign, table));
    checkParents(checked, config);
    return checked;
}

bool tooLong(const db::Error& error) { return (error.code() & 0xff) == SQLITE_TOOBIG; }

// The value of `column` in the row at `offset` (in the table's own order),
// or nothing when the engine refuses it as too long.
std::optional<std::string> valueAt(db::Database& from, const std::string& table, const std::string& column,
                                   std::int64_t offset)
{
    try {
        auto read = from.prepare("SELECT " + db::quoteIdentifier(column) + " FROM " + db::quoteIdentifier(table) +
                                 " NOT INDEXED LIMIT 1 OFFSET ?");
        read.bind(1, offset);
        return read.step() ? read.text(0) : std::string();
    } catch (const db::Error& e) {
        if (!tooLong(e))
            throw;
        return std::nullopt;
    }
}

// The first value of the exchanged tables that is too long to be read: a
// scan of each table finds its row, a read of each column of that row its
// column. Throws a refusing Failure naming table, row and column; returns when no
// exchanged column holds one (another column does).
void refuseOverlongValue(db::Database& from, const ExchangeConfiguration& config)
{
    for (const auto& table : config.tables) {
        if (!table.exchanged)
            continue;
        std::string columns;
        for (const auto& column : table.columns)
            columns += (columns.empty() ? "" : ", ") + db::quoteIdentifier(column.name);
        std::int64_t row = 0;
        try {
            auto scan = from.prepare("SELECT " + columns + " FROM " + db::quoteIdentifier(table.name) + " NOT INDEXED");
            while (scan.step())
                ++row;
            continue;
        } catch (const db::Error& e) {
            if (!tooLong(e))
                throw;
        }
        std::vector<std::optional<std::string>> values;
        for (const auto& column : table.columns)
            values.push_back(valueAt(from, table.name, column.name, row));
        std::vector<std::string> key;
        for (std::size_t i = 0; i < table.columns.size(); ++i)
            if (table.columns[i].key)
                key.push_back(values[i].value_or("…"));
        const auto culprit = std::find(values.begin(), values.end(), std::nullopt);
        if (culprit != values.end())
            throw Failure(FailureKind::Refused, describeRow(table, key) + "的 " +
                             MergedValueRules(table).overLength(static_cast<std::size_t>(culprit - values.begin())));
    }
}

} // namespace

CheckedDatabase checkDatabase(FileImage& file, const ExchangeConfiguration& config)
{
    auto foreign = db::openForeignImage(file);
    checkForeign(foreign, config, file.name);
    try {
        return readChecked(foreign, config);
    } catch (const db::Error& e) {
        if (!tooLong(e))
            throw;
        refuseOverlongValue(foreign, config);
        throw;
    }
}

void mergeDatabase(db::Database& db, const CheckedDatabase& checked, ArchiveAccount& account)
{
    for (const auto& e : checked.enterprises)
        account.enterprises.push_back(meetStored(db, e.code, e.name, e.county, e.stamp));
    for (const char* table : kEnterpriseTables) {
        auto& remove = db.cached(std::string("DELETE FROM ") + table + " WHERE qyzzjgdm = ?");
        for (const auto& e : checked.enterprises) {
            remove.reset();
            remove.bind(1, e.code).run();
        }
    }
    for (const auto& table : checked.tables) {
        auto& write = db.cached(table.insert);
        const int n = static_cast<int>(table.columns);
        for (std::size_t row = 0; row < table.values.size(); row += table.columns) {
            write.reset();
            for (int i = 0; i < n; ++i)
                write.bind(i + 1, table.values[row + static_cast<std::size_t>(i)]);
            write.run();
        }
        account.rows[table.name] += table.rows();
    }
}

} // namespace veltora::exchange
