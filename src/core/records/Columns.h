#pragma once
#include "db/Statement.h"
#include "records/Choice.h"
#include "records/CoordinateCipher.h"
#include "records/Coordinates.h"
#include "records/FieldText.h"
#include "records/RecordStatements.h"
#include "text/Trim.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::records {

// One stored column of a record: its name (fixed in code, never taken from
// input), whether it belongs to the row's key, the value a save writes from
// the record and how a load puts the stored value back. `Loaded` is what a
// load fills: the record itself, or a struct holding it as `fields` beside
// what only a load yields (deciphered coordinates).
template <typename Record, typename Loaded = Record> struct Column {
    const char* name;
    std::function<db::Value(const Record&)> write;
    std::function<void(Loaded&, const db::Statement&, int)> read; // empty: never read back
    bool key = false;
};

// A record's table and its columns, each listed once: the INSERT, the UPDATE,
// their bindings and the load all come from this list.
template <typename Record, typename Loaded = Record> struct ColumnList {
    const char* table;
    std::vector<Column<Record, Loaded>> columns;

    TableColumns names() const
    {
        TableColumns t{table, {}, {}};
        for (const auto& c : columns) {
            t.names.push_back(c.name);
            t.key.push_back(c.key);
        }
        return t;
    }

    // The values a save writes, in column order. Converting them all first
    // means a field that cannot be stored stops the save before any write.
    std::vector<db::Value> values(const Record& record) const
    {
        std::vector<db::Value> out;
        out.reserve(columns.size());
        for (const auto& c : columns)
            out.push_back(c.write(record));
        return out;
    }

    // Inserts the record or, when its key is stored, updates it (with xgsj
    // set to now); true for an insert. Call inside the caller's transaction.
    bool write(db::Database& db, const Record& record) const { return insertOrUpdate(db, names(), values(record)); }

    // The row of `key` (the key columns' values in list order), or nothing.
    std::optional<Loaded> load(db::Database& db, const std::vector<std::string>& key) const
    {
        auto stmt = selectByKey(db, names(), key);
        if (!stmt.step())
            return std::nullopt;
        return read(stmt);
    }
    // The columns as a SELECT list ("a, b, c"), for statements that read many rows.
    std::string selectList() const
    {
        std::string list;
        for (const auto& c : columns)
            list += (list.empty() ? "" : ", ") + std::string(c.name);
        return list;
    }
    // The current row of a statement that selects selectList() from column `first` on, read as a load reads it.
    Loaded read(const db::Statement& stmt, int first = 0) const
    {
        Loaded loaded{};
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].read)
                columns[i].read(loaded, stmt, first + static_cast<int>(i));
        return loaded;
    }
};

// The usual ways a field reads and writes its column, for a list of
// Column<Record, Loaded>.
template <typename Record, typename Loaded = Record> struct ColumnsOf {
    using Text = std::string Record::*;
    using List = ColumnList<Record, Loaded>;

    static Record& fieldsOf(Loaded& loaded)
    {
        if constexpr (std::is_same_v<Record, Loaded>)
            return loaded;
        else
            return loaded.fields;
    }

    // Written as typed, read as stored.
    static Column<Record, Loaded> typed(const char* name, Text field)
    {
        return {name, [field](const Record& r) -> db::Value { return r.*field; },
                [field](Loaded& l, const db::Statement& s, int i) { fieldsOf(l).*field = s.text(i); }};
    }
    // Written trimmed; a key column when `isKey`.
    static Column<Record, Loaded> trimmed(const char* name, Text field, bool isKey = false)
    {
        return {name, [field](const Record& r) -> db::Value { return veltora::text::trimmed(r.*field); },
                [field](Loaded& l, const db::Statement& s, int i) { fieldsOf(l).*field = s.text(i); }, isKey};
    }
    static Column<Record, Loaded> key(const char* name, Text field) { return trimmed(name, field, true); }
    // 1 or 0.
    static Column<Record, Loaded> flag(const char* name, bool Record::*field)
    {
        return {name, [field](const Record& r) -> db::Value { return std::int64_t{r.*field ? 1 : 0}; },
                [field](Loaded& l, const db::Statement& s, int i) { fieldsOf(l).*field = s.integer(i) == 1; }};
    }
    // The code of a drop-down's choice, and its label (written trimmed).
    static Column<Record, Loaded> choiceCode(const char* name, Choice Record::*field)
    {
        return {name, [field](const Record& r) -> db::Value { return (r.*field).code; },
                [field](Loaded& l, const db::Statement& s, int i) { (fieldsOf(l).*field).code = s.text(i); }};
    }
    static Column<Record, Loaded> choiceLabel(const char* name, Choice Record::*field)
    {
        return {name, [field](const Record& r) -> db::Value { return veltora::text::trimmed((r.*field).label); },
                [field](Loaded& l, const db::Statement& s, int i) { (fieldsOf(l).*field).label = s.text(i); }};
    }
    // Number fields: `caption` names the field when its text is not a number.
    static Column<Record, Loaded> requiredWhole(const char* name, Text field, const char* caption)
    {
        return {name, [field, caption](const Record& r) -> db::Value { return records::requiredWhole(r.*field, caption); },
                readNumber(field)};
    }
    static Column<Record, Loaded> wholeOrZero(const char* name, Text field, const char* caption)
    {
        return {name, [field, caption](const Record& r) -> db::Value { return records::wholeOrZero(r.*field, caption); },
                readNumber(field)};
    }
    static Column<Record, Loaded> decimalOrZero(const char* name, Text field, const char* caption)
    {
        return {name,
                [field, caption](const Record& r) -> db::Value { return records::decimalOrZero(r.*field, caption); },
                readNumber(field)};
    }
    // A coordinate typed as text, stored enciphered with `cipherKey`; a load
    // deciphers it into `loaded` (see LoadedCoordinate).
    static Column<Record, Loaded> cipheredCoordinate(const char* name, Text field, LoadedCoordinate Loaded::*loaded,
                                                     std::string_view cipherKey)
    {
        return {name, [field, cipherKey](const Record& r) -> db::Value { return EncryptToHex(r.*field, cipherKey); },
                [loaded, cipherKey](Loaded& l, const db::Statement& s, int i) {
                    l.*loaded = loadCoordinate(s.text(i), cipherKey);
                }};
    }

private:
    static std::function<void(Loaded&, const db::Statement&, int)> readNumber(Text field)
    {
        return [field](Loaded& l, const db::Statement& s, int i) { fieldsOf(l).*field = numberText(s.value(i)); };
    }
};

} // namespace veltora::records
