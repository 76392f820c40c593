#include "reports/CodeComparisonWalk.h"
#include "db/Database.h"
#include "text/Trim.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <span>

namespace veltora::reports {

namespace {

// A table of the list: its key columns in the order of its unique key index,
// then the columns shown.
struct Table {
    const char* name;
    std::vector<const char*> keys;
    std::vector<const char*> shown;
};

const Table kPositions{"tz_huowei", {"qyzzjgdm", "kdbm", "cfbm", "ajbh", "hwbh"}, {"hwmc"}};
const Table kTanks{"tz_youguan", {"qyzzjgdm", "kdbm", "ygbm"}, {"ygmc"}};
const Table kEnterprises{"tz_qiye", {"qyzzjgdm"}, {"sheng", "shi", "xian", "qymc"}};
const Table kDepots{"tz_kudian", {"qyzzjgdm", "kdbm"}, {"kdmc"}};
const Table kWarehouses{"tz_cangfang", {"qyzzjgdm", "kdbm", "cfbm"}, {"cfmc"}};
const Table kBays{"tz_aojian", {"qyzzjgdm", "kdbm", "cfbm", "ajbh"}, {"ajmc"}};

// One key value as SQLite sorts it: NULL first, then text bytewise.
struct Part {
    std::string_view text;
    bool null = false;
};

int compare(const Part& a, const Part& b)
{
    if (a.null || b.null)
        return int(!a.null) - int(!b.null);
    const int c = a.text.compare(b.text);
    return (c > 0) - (c < 0);
}

// A statement's conditions with the values bound to them, in order.
struct Conditions {
    std::string text;
    std::vector<std::string> values;

    void add(const std::string& condition, std::vector<std::string> bound = {})
    {
        text += (text.empty() ? " WHERE " : " AND ") + condition;
        values.insert(values.end(), std::make_move_iterator(bound.begin()), std::make_move_iterator(bound.end()));
    }

    // `select` with the conditions and then `tail`, its values bound.
    db::Statement prepare(db::Database& db, const std::string& select, const std::string& tail = {}) const
    {
        auto statement = db.prepare(select + text + tail);
        for (std::size_t i = 0; i < values.size(); ++i)
            statement.bind(static_cast<int>(i) + 1, values[i]);
        return statement;
    }
};

// `(a, b) > (?, ?)` over the first `n` key columns of a table, bound to the
// first `n` codes of `key`.
void addStart(Conditions& conditions, const Table& table, std::size_t n, const char* op, const CodeComparisonKey& key)
{
    const std::string codes[] = {key.enterprise, key.depot, key.warehouse, key.bay, key.position};
    std::string columns, marks;
    for (std::size_t i = 0; i < n; ++i) {
        columns += (i ? ", " : "") + std::string(table.keys[i]);
        marks += i ? ", ?" : "?";
    }
    conditions.add("(" + columns + ") " + op + " (" + marks + ")", {codes, codes + n});
}

// One table read along its key index, the key columns first. The columns of
// the current row are read once per step, so comparing keys and taking the
// names of a partner shown on many rows costs no further call into SQLite.
class Cursor {
public:
    Cursor(db::Database& db, const Table& table, const Conditions& conditions)
        : keys_(table.keys.size()), columns_(keys_ + table.shown.size())
    {
        std::string columns, order;
        for (const char* key : table.keys) {
            columns += (columns.empty() ? "" : ", ") + std::string(key);
            order += (order.empty() ? "" : ", ") + std::string(key);
        }
        for (const char* shown : table.shown)
            columns += ", " + std::string(shown);
        statement_ = conditions.prepare(db, "SELECT " + columns + " FROM " + table.name, " ORDER BY " + order);
        next();
    }

    bool valid() const { return valid_; }
    std::size_t steps() const { return steps_; }

    void next()
    {
        valid_ = statement_->step();
        ++steps_;
        if (valid_)
            for (std::size_t i = 0; i < columns_; ++i)
                column_[i] = read(static_cast<int>(i));
    }

    const Part& key(std::size_t i) const { return column_[i]; }
    // The n-th column shown after the keys; NULL reads as "".
    std::string_view shown(std::size_t n = 0) const { return column_[keys_ + n].text; }

    // Compares this row's leading key columns with `target`.
    int compareTo(std::span<const Part> target) const
    {
        for (std::size_t i = 0; i < target.size(); ++i)
            if (const int c = compare(column_[i], target[i]); c != 0)
                return c;
        return 0;
    }

    // Moves on to the first row whose leading keys do not sort below `target`
    // and tells whether they equal it, as a join would match (NULL matches nothing).
    bool seek(std::span<const Part> target)
    {
        int c = -1;
        while (valid_ && (c = compareTo(target)) < 0)
            next();
        if (!valid_ || c != 0)
            return false;
        for (const Part& p : target)
            if (p.null)
                return false;
        return true;
    }

private:
    // A column's text without a copy, valid until the cursor moves (columns
    // are text or NULL: the survey tables give their columns text affinity).
    Part read(int column) const
    {
        const auto* p = sqlite3_column_text(statement_->handle(), column);
        if (!p)
            return {{}, true};
        return {{reinterpret_cast<const char*>(p),
                 static_cast<std::size_t>(sqlite3_column_bytes(statement_->handle(), column))},
                false};
    }

    std::optional<db::Statement> statement_;
    std::size_t keys_, columns_;
    Part column_[6];
    bool valid_ = false;
    std::size_t steps_ = 0;
};

// The region conditions of a filter on the enterprise table, by column
// (fixed names only); empty for the whole country.
std::vector<std::pair<const char*, std::string>> regionConditions(const CodeComparisonFilter& filter)
{
    std::vector<std::pair<const char*, std::string>> conditions;
    const std::string province = text::trimmed(filter.province);
    if (province.empty())
        return conditions;
    conditions.emplace_back("sheng", province);
    const std::string city = text::trimmed(filter.city);
    if (!city.empty()) {
        conditions.emplace_back("shi", city);
        const std::string county = text::trimmed(filter.county);
        if (!county.empty())
            conditions.emplace_back("xian", county);
    }
    if (!filter.organisation.empty())
        conditions.emplace_back("yqmc", filter.organisation);
    return conditions;
}

// The codes of the region's enterprises within the stretch, in order.
std::vector<std::string> regionEnterprises(db::Database& db,
                                           const std::vector<std::pair<const char*, std::string>>& region,
                                           const CodeComparisonStretch& stretch)
{
    Conditions conditions;
    for (const auto& [column, value] : region)
        conditions.add(std::string(column) + " = ?", {value});
    conditions.add("qyzzjgdm IS NOT NULL");
    if (stretch.after)
        conditions.add("qyzzjgdm >= ?", {stretch.after->enterprise});
    if (stretch.lastEnterprise)
        conditions.add("qyzzjgdm <= ?", {*stretch.lastEnterprise});
    auto query = conditions.prepare(db, "SELECT qyzzjgdm FROM tz_qiye", " ORDER BY qyzzjgdm");
    std::vector<std::string> codes;
    while (query.step())
        codes.push_back(query.text(0));
    return codes;
}

void assign(std::string& field, bool present, std::string_view value)
{
    if (present)
        field.assign(value);
    else
        field.clear();
}

} // namespace

void forEachCodeComparisonRow(db::Database& db, const CodeComparisonFilter& filter,
                              const std::function<bool(const CodeComparisonRow&)>& visit,
                              const CodeComparisonStretch& stretch, const std::function<void(double)>& progress)
{
    // Every table is restricted alike: to the region's enterprises (their
    // codes bound as one JSON array) or to the stretch's last enterprise.
    const auto region = regionConditions(filter);
    Conditions common;
    std::size_t enterprises = 0;
    if (!region.empty()) {
        const auto codes = regionEnterprises(db, region, stretch);
        if (codes.empty())
            return;
        common.add("qyzzjgdm IN (SELECT value FROM json_each(?))", {nlohmann::json(codes).dump()});
        enterprises = codes.size();
    } else {
        if (stretch.lastEnterprise)
            common.add("qyzzjgdm <= ?", {*stretch.lastEnterprise});
        if (progress) {
            Conditions counted = common;
            if (stretch.after)
                counted.add("qyzzjgdm >= ?", {stretch.after->enterprise});
            auto count = counted.prepare(db, "SELECT COUNT(*) FROM tz_qiye");
            count.step();
            enterprises = static_cast<std::size_t>(count.integer(0));
        }
    }
    // Each table starts where the rows after `after` need it: the records
    // after it, and the partners from its depot on.
    auto conditionsOf = [&](const Table& table) {
        Conditions conditions = common;
        if (const auto& after = stretch.after) {
            if (&table == &kPositions)
                addStart(conditions, table, after->tank ? 2 : 5, ">", *after);
            else if (&table == &kTanks)
                addStart(conditions, table, after->tank ? 3 : 2, after->tank ? ">" : ">=", *after);
            else
                addStart(conditions, table, std::min<std::size_t>(table.keys.size(), 2), ">=", *after);
        }
        return conditions;
    };
    Cursor positions(db, kPositions, conditionsOf(kPositions));
    Cursor tanks(db, kTanks, conditionsOf(kTanks));
    Cursor enterprise(db, kEnterprises, conditionsOf(kEnterprises));
    Cursor depot(db, kDepots, conditionsOf(kDepots));
    Cursor warehouse(db, kWarehouses, conditionsOf(kWarehouses));
    Cursor bay(db, kBays, conditionsOf(kBays));

    CodeComparisonRow row;
    std::size_t listed = 0;
    while (positions.valid() || tanks.valid()) {
        // Within a depot its cargo positions come before its tanks.
        bool tank = !positions.valid();
        if (!tank && tanks.valid()) {
            const Part depotOfTank[] = {tanks.key(0), tanks.key(1)};
            tank = positions.compareTo(depotOfTank) > 0;
        }
        Cursor& record = tank ? tanks : positions;
        Part key[5];
        const std::size_t keys = tank ? 3 : 5;
        for (std::size_t i = 0; i < keys; ++i)
            key[i] = record.key(i);
        const std::span<const Part> keySpan(key, keys);

        // A cargo position reaches its depot and enterprise through its
        // warehouse record, its bay by its own codes; a tank reaches both
        // directly.
        bool hasWarehouse = false, hasBay = false;
        if (!tank) {
            hasWarehouse = warehouse.seek(keySpan.first(3));
            hasBay = bay.seek(keySpan.first(4));
        }
        const bool reaches = tank || hasWarehouse;
        const bool hasDepot = reaches && depot.seek(keySpan.first(2));
        const bool hasEnterprise = reaches && enterprise.seek(keySpan.first(1));
        if (!region.empty() && !hasEnterprise) {
            record.next();
            continue;
        }

        assign(row.sheng, hasEnterprise, enterprise.shown(0));
        assign(row.shi, hasEnterprise, enterprise.shown(1));
        assign(row.xian, hasEnterprise, enterprise.shown(2));
        assign(row.qymc, hasEnterprise, enterprise.shown(3));
        assign(row.kdmc, hasDepot, depot.shown());
        assign(row.kdbm, hasDepot, depot.key(1).text);
        row.wholeCode.clear();
        if (hasDepot)
            row.wholeCode.append(depot.key(0).text).append(depot.key(1).text);
        row.tank = tank;
        if (tank) {
            const std::string_view name = tanks.shown();
            row.cfmc.assign(name);
            row.cfbm.assign(key[2].text);
            row.ajmc.assign(name);
            row.ajbh.assign("000");
            row.hwmc.assign(name);
            row.hwbh.assign("01");
            row.wholeCode.append(key[2].text).append("00001");
        } else {
            assign(row.cfmc, hasWarehouse, warehouse.shown());
            assign(row.cfbm, hasWarehouse, warehouse.key(2).text);
            assign(row.ajmc, hasBay, bay.shown());
            assign(row.ajbh, hasBay, bay.key(3).text);
            row.hwmc.assign(positions.shown());
            row.hwbh.assign(key[4].text);
            if (hasWarehouse)
                row.wholeCode.append(warehouse.key(2).text);
            row.wholeCode.append(hasBay ? bay.key(3).text : std::string_view("000"));
            row.wholeCode.append(key[4].null ? std::string_view("000") : key[4].text);
        }
        CodeComparisonKey& k = row.key;
        k.tank = tank;
        k.complete = true;
        std::string* codes[] = {&k.enterprise, &k.depot, &k.warehouse, &k.bay, &k.position};
        for (std::size_t i = 0; i < 5; ++i) {
            codes[i]->assign(i < keys ? key[i].text : std::string_view());
            k.complete = k.complete && (i >= keys || !key[i].null);
        }
        if (!visit(row))
            return;
        if (progress && enterprises > 0 && ++listed % 1024 == 0)
            progress(std::min(1.0, double(enterprise.steps()) / double(enterprises)));
        record.next();
    }
}

std::vector<CodeComparisonRow> codeComparisonRows(db::Database& db, const CodeComparisonFilter& filter)
{
    std::vector<CodeComparisonRow> rows;
    forEachCodeComparisonRow(db, filter, [&rows](const CodeComparisonRow& row) {
        rows.push_back(row);
        return true;
    });
    return rows;
}

} // namespace veltora::reports
