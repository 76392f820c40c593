/*
 * Builds the data the exchange tests work on. It creates program folders with their own conf.ini
 * and run context, fills survey tables with rows whose values depend on each column's kind, and
 * renders rows and files as sorted text for comparison. It also produces the bytes senders would
 * ship: database copies, upload spreadsheets, JPEGs, zips and hand-built xlsx packages. Senders
 * are built in throwaway ExchangeFolders. addEnterprise shares a growing key map with the private
 * insertRow.
 */
#include "ExchangeFixture.h"
#include "db/Schema.h"
#include "exchange/UploadSpreadsheet.h"
#include "sheets/XlsxWriter.h"
#include "zip/ZipWriter.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace veltora::test {

ExchangeFolder::ExchangeFolder(int version, int recordcount, const std::string& extraIni)
{
    // conf.ini has to be written before Settings::load reads it below. extraIni is appended
    // verbatim after the [record] section.
    std::ofstream(dir() / "conf.ini") << "[sys]\nversion=" << version << "\n[record]\nrecordcount=" << recordcount
                                      << "\n" << extraIni;
    run_.appDir = dir();
    run_.settings = shell::Settings::load(dir() / "conf.ini");
}

namespace {

// Values come from the key map first, so codes and names given by addEnterprise win over
// everything else. Next come a few fixed columns, and after that a value chosen by kind from the
// 1-based column index. For example, a Whole column at index 3 gets 21 and at index 4 gets NULL, a
// Decimal at 2 gets 2.25, and a Code at 12 gets "02".
db::Value sampleValue(const db::Column& column, int index, const std::map<std::string, std::string>& key)
{
    const std::string name(column.name);
    if (auto k = key.find(name); k != key.end())
        return k->second;
    if (name == "remark")
        return std::string("照片待补");
    if (name == "xzqhdm")
        return key.at("county");
    if (name == "cflxbh")
        return std::string("01");
    switch (column.kind) {
    case db::ColumnKind::Whole:
    case db::ColumnKind::Flag:
        return index % 4 == 0 ? db::Value{} : db::Value{std::int64_t(index * 7)};
    case db::ColumnKind::Decimal:
        return index % 3 == 0 ? db::Value{} : db::Value{index + 0.25};
    case db::ColumnKind::DateTime:
        // tbsj is always NULL, while every other date column gets the same fixed timestamp.
        return name == "tbsj" ? db::Value{} : db::Value{std::string("2024-03-05 08:09:10")};
    case db::ColumnKind::Code:
        return std::string("0") + std::to_string(index % 10);
    case db::ColumnKind::Path:
        return std::string();
    default:
        // Every fifth column gets an empty text instead of NULL, so tests can tell empty text
        // apart from a missing value.
        return index % 5 == 0 ? std::string() : "名称" + name + "，" + std::to_string(index);
    }
}

void insertRow(db::Database& db, std::string_view tableName, const std::map<std::string, std::string>& key)
{
    const auto& table = db::surveyTable(tableName);
    std::string names, marks;
    for (const auto& c : table.columns) {
        names += (names.empty() ? "" : ", ") + std::string(c.name);
        marks += marks.empty() ? "?" : ", ?";
    }
    auto insert = db.prepare("INSERT INTO " + std::string(table.name) + " (" + names + ") VALUES (" + marks + ")");
    int i = 0;
    for (const auto& c : table.columns) {
        // The same 1-based position serves as both the placeholder number and sampleValue's index,
        // so a table's values depend only on column order.
        ++i;
        insert.bind(i, sampleValue(c, i, key));
    }
    insert.run();
}

} // namespace

// The key map grows as the hierarchy descends. Codes set for one depot stay in the map for later
// depots and later tables, but they only matter where a table has a column of that name.
void addEnterprise(db::Database& db, const std::string& code, int depots, int positions, const std::string& county)
{
    std::map<std::string, std::string> key{{"qyzzjgdm", code}, {"county", county}, {"qymc", "企业" + code}};
    insertRow(db, "tz_qiye", key);
    for (int d = 1; d <= depots; ++d) {
        // Depot codes are padded to three digits: depot 1 becomes "001" and depot 12 becomes
        // "012".
        key["kdbm"] = (d < 10 ? "00" : "0") + std::to_string(d);
        insertRow(db, "tz_kudian", key);
        key["cfbm"] = "001";
        insertRow(db, "tz_cangfang", key);
        key["ajbh"] = "001";
        insertRow(db, "tz_aojian", key);
        for (int p = 1; p <= positions; ++p) {
            // Position codes are padded to two digits: position 3 becomes "03" and position 10
            // stays "10".
            key["hwbh"] = (p < 10 ? "0" : "") + std::to_string(p);
            insertRow(db, "tz_huowei", key);
        }
        key["ygbm"] = "001";
        insertRow(db, "tz_youguan", key);
    }
}

std::vector<std::string> surveyRows(db::Database& db, const std::vector<std::string>& enterprises)
{
    std::vector<std::string> rows;
    for (const auto& table : db::surveyTables()) {
        std::string columns, order;
        for (const auto& c : table.columns)
            columns += (columns.empty() ? "" : " || '|' || ") + std::string("quote(") + std::string(c.name) + ")";
        if (table.hasSbbs)
            columns += " || '|' || quote(sbbs)";
        for (auto k : table.key)
            order += (order.empty() ? "" : ", ") + std::string(k);
        // Every survey table is selected with qyzzjgdm as its first value so rows can be filtered
        // by enterprise. Ordering by the key makes the output independent of insertion order.
        auto select = db.prepare("SELECT qyzzjgdm, '" + std::string(table.name) + "|' || " + columns + " FROM " +
                                 std::string(table.name) + " ORDER BY " + order);
        while (select.step())
            if (enterprises.empty() ||
                std::find(enterprises.begin(), enterprises.end(), select.text(0)) != enterprises.end())
                rows.push_back(select.text(1));
    }
    return rows;
}

std::vector<std::string> folderState(TestFolder& folder)
{
    std::vector<std::string> state = surveyRows(folder.db());
    for (const auto& entry : fs::recursive_directory_iterator(folder.dir())) {
        auto name = entry.path().filename().string();
        // The prefix test also skips sidecar files whose names begin with the database's name.
        if (name.rfind("ccdata.mdb", 0) == 0)
            continue; // the database is compared by its rows
        state.push_back(fs::relative(entry.path(), folder.dir()).string() +
                        (entry.is_regular_file() ? " " + std::to_string(entry.file_size()) : "/"));
    }
    // Sorting removes any dependence on the directory iterator's order.
    std::sort(state.begin(), state.end());
    return state;
}

void writeConfiguration(const exchange::ExchangeConfiguration& config, const fs::path& target)
{
    sheets::XlsxWriter writer(target);
    // The table list goes on the first sheet, with one row per table starting at row 0: name,
    // caption and exchanged flag.
    const int list = writer.addSheet("表清单");
    int row = 0;
    for (const auto& t : config.tables) {
        writer.writeText(list, row, 0, t.name);
        writer.writeText(list, row, 1, t.caption);
        writer.writeText(list, row, 2, t.exchanged ? "1" : "0");
        ++row;
    }
    for (const auto& t : config.tables) {
        // Only exchanged tables get a column sheet, which matches what read sees when a table is
        // switched off.
        if (!t.exchanged)
            continue;
        const int sheet = writer.addSheet(t.name);
        writer.writeText(sheet, 0, 0, "字段名");
        for (const auto& c : t.columns) {
            const char* type = c.type == exchange::ExchangeType::Date    ? "Date"
                               : c.type == exchange::ExchangeType::Int   ? "Int"
                               : c.type == exchange::ExchangeType::Float ? "Float"
                                                                          : "String";
            // The writer's rows are 0-based, so sheetRow 2 lands in writer row 1, just below the
            // header.
            writer.writeText(sheet, c.sheetRow - 1, 0, c.name);
            writer.writeText(sheet, c.sheetRow - 1, 1, c.caption);
            writer.writeText(sheet, c.sheetRow - 1, 2, c.inSpreadsheet ? "1" : "0");
            writer.writeText(sheet, c.sheetRow - 1, 3, type);
            writer.writeText(sheet, c.sheetRow - 1, 4, c.key ? "1" : "0");
        }
    }
    writer.close();
}

std::string databaseCopyBytes(const std::vector<std::string>& codes, const std::string& edit, int depots,
                              int positions)
{
    ExchangeFolder sender;
    for (const auto& code : codes)
        addEnterprise(sender.db(), code, depots, positions);
    // The edit runs after every enterprise is in, so it can change or remove rows addEnterprise
    // created.
    if (!edit.empty())
        sender.db().exec(edit);
    const auto copy = sender.dir() / "copy.mdb";
    // The bytes come from a backup copy of the sender's database rather than from its database
    // file.
    sender.db().backupTo(copy);
    return bytesOf(copy);
}

std::string uploadSpreadsheetBytes(const std::string& code, const std::string& edit)
{
    ExchangeFolder sender;
    addEnterprise(sender.db(), code, 1, 2);
    if (!edit.empty())
        sender.db().exec(edit);
    const auto file = sender.dir() / "sb.xlsx";
    exchange::writeUploadSpreadsheet(
        sender.db(), exchange::ExchangeConfiguration::read(exchange::configurationWorkbook(sender.dir())), file);
    return bytesOf(file);
}

std::string smallJpeg(const std::string& tail)
{
    // The fixture is read only once, on the first call. The tail goes after the image data, so
    // photos can differ in bytes while their headers still decode.
    static const std::string jpeg = bytesOf(TestFolder::fixtures() / "photos" / "no_exif.jpg");
    return jpeg + tail;
}

void writeZip(const fs::path& target, const std::vector<std::pair<std::string, std::string>>& entries)
{
    zip::ZipWriter writer(target);
    for (const auto& [name, data] : entries)
        writer.addData(name, data);
    writer.commit();
}

std::string craftedWorkbook(const CraftedSheets& sheets, const std::vector<std::string>& shared, const fs::path& scratch)
{
    const std::string relType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::string list, rels;
    std::vector<std::pair<std::string, std::string>> parts = {
        {"_rels/.rels", R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                        "<Relationship Id=\"rId1\" Type=\"" + relType + "officeDocument\" Target=\"xl/workbook.xml\"/>"
                        "</Relationships>"}};
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        // Sheet names and cell XML are inserted exactly as given, so a caller can supply malformed
        // or unusual content on purpose.
        list += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + relType + "worksheet\" Target=\"worksheets/sheet" + n +
                ".xml\"/>";
        parts.emplace_back("xl/worksheets/sheet" + n + ".xml",
                           "<worksheet><sheetData>" + sheets[i].second + "</sheetData></worksheet>");
    }
    // The shared-strings part and its relationship are added only when there are strings to hold.
    if (!shared.empty()) {
        std::string items;
        for (const auto& s : shared)
            items += "<si><t>" + s + "</t></si>";
        parts.emplace_back("xl/sharedStrings.xml", "<sst>" + items + "</sst>");
        rels += "<Relationship Id=\"rIdS\" Type=\"" + relType + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    }
    parts.emplace_back("xl/workbook.xml",
                       R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)" +
                           list + "</sheets></workbook>");
    parts.emplace_back("xl/_rels/workbook.xml.rels", "<Relationships>" + rels + "</Relationships>");
    // Every call builds in the same scratch file, overwriting the previous workbook before reading
    // it back.
    writeZip(scratch / "book.xlsx", parts);
    return bytesOf(scratch / "book.xlsx");
}

} // namespace veltora::test
