/*
 * Supplies the fuzz targets with a per-process scratch folder, the delivered exchange
 * configuration read once, and SQLite databases in memory to write into. The blank database is
 * copied page by page from the delivered file into a ":memory:" database with the SQLite backup
 * API, so each caller gets its own writable copy and the delivered file is opened read-only. A
 * sample row is built by listing every column of a survey table and binding one value per column.
 * That value comes from a key map when the map names the column, otherwise from a fixed value
 * picked by the column's kind.
 */
#include "FuzzSupport.h"
#include "db/Schema.h"
#include "shell/ProgramFolder.h"

#include <sqlite3.h>

#include <fstream>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;

namespace veltora::fuzz {

namespace {

// Owns the scratch folder. Its name carries the process id, so parallel fuzzing processes get
// separate folders; the folder is created on construction and removed with its contents on
// destruction. The error_code overload keeps the destructor from throwing when removal fails.
struct Scratch {
    fs::path folder = fs::temp_directory_path() / ("veltora-fuzz-" + std::to_string(getpid()));
    Scratch() { fs::create_directories(folder); }
    ~Scratch()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

db::Value sampleValue(const db::Column& column, const std::map<std::string, std::string>& key)
{
    // The key map wins over the kind's default, so key columns get the caller's values and every
    // other column a fixed one.
    const std::string name(column.name);
    if (auto k = key.find(name); k != key.end())
        return k->second;
    switch (column.kind) {
    case db::ColumnKind::Whole:
    case db::ColumnKind::Flag:
        return std::int64_t{1};
    case db::ColumnKind::Decimal:
        return 12.5;
    case db::ColumnKind::DateTime:
        return std::string("2024-03-05 08:09:10");
    case db::ColumnKind::Code:
        return std::string("01");
    case db::ColumnKind::Path:
        // Path columns get an empty string; kinds not listed fall to the default text value.
        return std::string();
    default:
        return std::string("甲");
    }
}

void insertRow(db::Database& db, std::string_view tableName, const std::map<std::string, std::string>& key)
{
    const auto& table = db::surveyTable(tableName);
    // Names and "?" marks grow in the same loop so their counts match: columns a, b, c give "a, b,
    // c" and "?, ?, ?".
    std::string names, marks;
    for (const auto& c : table.columns) {
        names += (names.empty() ? "" : ", ") + std::string(c.name);
        marks += marks.empty() ? "?" : ", ?";
    }
    auto insert = db.prepare("INSERT INTO " + std::string(table.name) + " (" + names + ") VALUES (" + marks + ")");
    int i = 0;
    // Parameters are numbered from 1, so ++i binds the first column at 1, in the order of the
    // column list above.
    for (const auto& c : table.columns)
        insert.bind(++i, sampleValue(c, key));
    insert.run();
}

} // namespace

const fs::path& scratchFolder()
{
    // A function-local static is built on the first call and destroyed at normal process exit,
    // which removes the folder.
    static const Scratch scratch;
    return scratch.folder;
}

fs::path scratchFile(const std::string& name, std::string_view bytes)
{
    const fs::path file = scratchFolder() / name;
    // Truncating means a name reused across runs holds only the latest input.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

const exchange::ExchangeConfiguration& deliveredConfiguration()
{
    static const auto configuration =
        exchange::ExchangeConfiguration::read(exchange::configurationWorkbook(shell::deliveredDir()));
    return configuration;
}

db::Database blankDatabaseInMemory()
{
    db::Database blank(shell::deliveredDir() / "doc" / "ccdata_blank.mdb", db::Database::Mode::ReadOnly);
    db::Database memory(":memory:", db::Database::Mode::ReadWriteCreate);
    sqlite3_backup* copy = sqlite3_backup_init(memory.handle(), "main", blank.handle(), "main");
    // With -1 a single step copies every page, and SQLITE_DONE means the copy is complete. When
    // init fails, copy is null and rc becomes SQLITE_ERROR.
    const int rc = copy ? sqlite3_backup_step(copy, -1) : SQLITE_ERROR;
    // Called on both paths so the backup object is released before the result is checked.
    sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE)
        throw std::runtime_error("cannot copy the blank database: " + std::string(sqlite3_errstr(rc)));
    return memory;
}

void addSampleEnterprise(db::Database& db, const std::string& code)
{
    std::map<std::string, std::string> key{
        {"qyzzjgdm", code}, {"qymc", "企业" + code}, {"xzqhdm", "110101"}, {"cflxbh", "01"}, {"remark", "照片待补"}};
    insertRow(db, "tz_qiye", key);
    // The key map is never reset, so each level's row repeats its parents' keys. tz_kudian carries
    // the enterprise keys plus kdbm, and so on down. The two tz_huowei rows differ only in hwbh,
    // and tz_youguan inherits the last hwbh, "02".
    key["kdbm"] = "001";
    insertRow(db, "tz_kudian", key);
    key["cfbm"] = "001";
    insertRow(db, "tz_cangfang", key);
    key["ajbh"] = "001";
    insertRow(db, "tz_aojian", key);
    for (const char* position : {"01", "02"}) {
        key["hwbh"] = position;
        insertRow(db, "tz_huowei", key);
    }
    key["ygbm"] = "001";
    insertRow(db, "tz_youguan", key);
}

db::Database surveyWithOneEnterprise()
{
    // Each call builds a fresh in-memory database, so every caller's rows are its own.
    auto db = blankDatabaseInMemory();
    addSampleEnterprise(db, "91000001X");
    return db;
}

} // namespace veltora::fuzz
