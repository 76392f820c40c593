#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"
#include "support/TestFolder.h"
#include "zip/ZipWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace fs = std::filesystem;
using namespace veltora;

namespace {

using Parts = std::map<std::string, std::string>;

fs::path writePackage(const fs::path& file, const Parts& parts)
{
    zip::ZipWriter writer(file);
    for (const auto& [name, data] : parts)
        writer.addData(name, data);
    writer.commit();
    return file;
}

const char* const kRootRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";

const char* const kWorkbookTwoSheets = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="表清单" sheetId="1" r:id="rId1"/><sheet name="tz_qiye" sheetId="2" r:id="rId2"/></sheets></workbook>)";

std::string workbookRels(const std::string& sheet1, const std::string& sheet2, const std::string& shared)
{
    std::string rels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target=")" +
                       sheet1 + R"("/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target=")" +
                       sheet2 + R"("/>)";
    if (!shared.empty())
        rels += R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target=")" +
                shared + R"("/>)";
    return rels + "</Relationships>";
}

std::string sheetXml(const std::string& rows)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           rows + "</sheetData></worksheet>";
}

// The same two sheets (a table list and a column sheet) as different
// programs store them.
struct Layout {
    const char* name;
    Parts parts;
};

std::vector<Layout> layouts()
{
    const std::string sharedStrings = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="4" uniqueCount="4">
<si><t>tz_qiye</t></si><si><r><t>企业</t></r><r><rPr><b/></rPr><t xml:space="preserve">信息 </t></r></si>
<si><t>qymc</t><rPh sb="0" eb="1"><t>QI</t></rPh></si><si><t>line_x000D_end</t></si></sst>)";
    const std::string sharedSheet1 = sheetXml(
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1"><v>1</v></c></row>)");
    const std::string sharedSheet2 = sheetXml(
        R"(<row r="2"><c r="A2" t="s"><v>2</v></c><c r="D2" t="s"><v>3</v></c><c r="E2"><v>3.1400000000000001</v></c></row>)");

    const std::string inlineSheet1 = sheetXml(
        R"(<row><c t="inlineStr"><is><t>tz_qiye</t></is></c><c t="inlineStr"><is><r><t>企业</t></r><r><t xml:space="preserve">信息 </t></r></is></c><c t="n"><v>1</v></c></row>)");
    const std::string inlineSheet2 = sheetXml(
        R"(<row r="2"><c r="A2" t="inlineStr"><is><t>qymc</t></is></c><c r="D2" t="str"><v>line_x000D_end</v></c><c r="E2"><v>3.14</v></c></row>)");
    std::string prefixedWorkbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<x:sheets><x:sheet name="表清单" sheetId="1" rel:id="rId1"/><x:sheet name="tz_qiye" sheetId="2" rel:id="rId2"/></x:sheets></x:workbook>)";
    std::string prefixedSheet2 = inlineSheet2;
    for (auto tag : {"worksheet", "sheetData", "row", "c", "is", "t", "v"}) {
        for (std::string from : {std::string("<") + tag, std::string("</") + tag}) {
            std::string to = from.substr(0, from.size() - std::string(tag).size()) + "x:" + tag;
            for (auto at = prefixedSheet2.find(from + ">"); at != std::string::npos; at = prefixedSheet2.find(from + ">", at))
                prefixedSheet2.replace(at, from.size(), to);
            for (auto at = prefixedSheet2.find(from + " "); at != std::string::npos; at = prefixedSheet2.find(from + " ", at))
                prefixedSheet2.replace(at, from.size(), to);
        }
    }
    prefixedSheet2.replace(prefixedSheet2.find("xmlns="), 6, "xmlns:x=");

    return {
        {"shared strings, relative targets",
         {{"_rels/.rels", kRootRels},
          {"xl/workbook.xml", kWorkbookTwoSheets},
          {"xl/_rels/workbook.xml.rels", workbookRels("worksheets/sheet1.xml", "worksheets/sheet2.xml", "sharedStrings.xml")},
          {"xl/sharedStrings.xml", sharedStrings},
          {"xl/worksheets/sheet1.xml", sharedSheet1},
          {"xl/worksheets/sheet2.xml", sharedSheet2}}},
        {"inline strings, absolute targets",
         {{"_rels/.rels", kRootRels},
          {"xl/workbook.xml", kWorkbookTwoSheets},
          {"xl/_rels/workbook.xml.rels", workbookRels("/xl/worksheets/sheet1.xml", "/xl/worksheets/sheet2.xml", "")},
          {"xl/worksheets/sheet1.xml", inlineSheet1},
          {"xl/worksheets/sheet2.xml", inlineSheet2}}},
        {"prefixed names, parent-relative targets, workbook elsewhere",
         {{"_rels/.rels", std::string(kRootRels).replace(std::string(kRootRels).find("xl/workbook.xml"), 15, "/book/main.xml")},
          {"book/main.xml", prefixedWorkbook},
          {"book/_rels/main.xml.rels", workbookRels("../sheets/a.xml", "./../sheets/b.xml", "")},
          {"sheets/a.xml", inlineSheet1},
          {"sheets/b.xml", prefixedSheet2}}},
    };
}

} // namespace

const sheets::SheetBounds kWhole{1048576, 16384};

TEST(XlsxReader, ReadsTheLayoutsOfDifferentPrograms)
{
    test::TempDir dir;
    for (const auto& layout : layouts()) {
        SCOPED_TRACE(layout.name);
        sheets::XlsxReader reader(writePackage(dir.path() / "book.xlsx", layout.parts));
        EXPECT_EQ(reader.sheetNames(), (std::vector<std::string>{"表清单", "tz_qiye"}));
        const auto list = reader.sheetAt(0, kWhole);
        EXPECT_EQ(list.name, "表清单");
        EXPECT_EQ(list.lastRow(), 1);
        EXPECT_EQ(list.cell(1, 1), "tz_qiye");
        EXPECT_EQ(list.cell(1, 2), "企业信息 ");
        EXPECT_EQ(list.cell(1, 3), "1");
        const auto columns = reader.sheet("tz_qiye", kWhole);
        ASSERT_TRUE(columns);
        EXPECT_EQ(columns->lastRow(), 2);
        EXPECT_EQ(columns->cell(1, 1), "");
        EXPECT_EQ(columns->cell(2, 1), "qymc");
        EXPECT_EQ(columns->cell(2, 2), "");
        EXPECT_EQ(columns->cell(2, 4), "line\rend");
        EXPECT_EQ(columns->cell(2, 5), "3.14");
        EXPECT_EQ(columns->cell(9, 9), "");
        EXPECT_FALSE(reader.sheet("nope", kWhole));
    }
}

TEST(XlsxReader, ReadsWhatTheWriterWrites)
{
    test::TempDir dir;
    const fs::path file = dir.path() / "out.xlsx";
    sheets::XlsxWriter writer(file);
    writer.addSheet("企业信息");
    const int second = writer.addSheet("库区");
    writer.writeText(second, 0, 1, "库区名称");
    writer.writeText(second, 1, 0, "");
    writer.writeText(second, 1, 1, "第一库区");
    writer.writeText(second, 2, 3, "0012");
    writer.writeNumber(second, 2, 4, 12);
    writer.writeNumber(second, 2, 5, 0.1);
    writer.close();

    sheets::XlsxReader reader(file);
    ASSERT_EQ(reader.sheetNames().size(), 2u);
    EXPECT_EQ(reader.sheetAt(0, kWhole).lastRow(), 0);
    const auto s = reader.sheetAt(1, kWhole);
    EXPECT_EQ(s.name, "库区");
    EXPECT_EQ(s.lastRow(), 3);
    EXPECT_EQ(s.cell(1, 2), "库区名称");
    EXPECT_EQ(s.cell(2, 2), "第一库区");
    EXPECT_EQ(s.cell(3, 4), "0012");
    EXPECT_EQ(s.cell(3, 5), "12");
    EXPECT_EQ(s.cell(3, 6), "0.1");
}

TEST(XlsxReader, RefusesBrokenWorkbooks)
{
    test::TempDir dir;
    auto valid = layouts()[0].parts;
    struct Case {
        const char* name;
        Parts parts;
        veltora::FailureKind kind;
    };
    auto without = [&](const std::string& part) {
        Parts p = valid;
        p.erase(part);
        return p;
    };
    auto with = [&](const std::string& part, const std::string& data) {
        Parts p = valid;
        p[part] = data;
        return p;
    };
    using K = veltora::FailureKind;
    // Entity definitions are the classic XML bomb; a workbook part never has a document type.
    const std::string entities = R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;">]>)"
                                 R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&b;</t></is></c></row></sheetData></worksheet>)";
    const std::vector<Case> cases = {
        {"missing workbook", without("xl/workbook.xml"), K::Corrupt},
        {"missing sheet part", without("xl/worksheets/sheet2.xml"), K::Corrupt},
        {"shared string out of range", with("xl/worksheets/sheet2.xml", sheetXml(R"(<row r="1"><c r="A1" t="s"><v>99</v></c></row>)")), K::Corrupt},
        {"malformed XML", with("xl/worksheets/sheet1.xml", "<worksheet><sheetData><row>"), K::Corrupt},
        {"bad cell reference", with("xl/worksheets/sheet1.xml", sheetXml(R"(<row r="1"><c r="1A"><v>1</v></c></row>)")), K::Corrupt},
        {"row beyond the sheet", with("xl/worksheets/sheet1.xml", sheetXml(R"(<row r="99999999"><c><v>1</v></c></row>)")), K::Corrupt},
        {"rows out of order", with("xl/worksheets/sheet1.xml", sheetXml(R"(<row r="5"><c><v>1</v></c></row><row r="2"/>)")), K::Corrupt},
        {"document type with entities", with("xl/worksheets/sheet1.xml", entities), K::Corrupt},
        {"elements nested without end", with("xl/worksheets/sheet1.xml", [] {
             std::string deep;
             for (int i = 0; i < 100000; ++i)
                 deep += "<a>";
             return "<worksheet>" + deep;
         }()), K::Corrupt},
        {"no sheets", with("xl/workbook.xml", R"(<workbook><sheets/></workbook>)"), K::Corrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            sheets::XlsxReader reader(writePackage(dir.path() / "bad.xlsx", c.parts));
            for (std::size_t i = 0; i < reader.sheetNames().size(); ++i)
                reader.sheetAt(i, kWhole);
            ADD_FAILURE() << "read";
        } catch (const sheets::XlsxError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            EXPECT_NE(std::string(e.what()).find("工作簿"), std::string::npos) << e.what();
        }
    }
    std::ofstream(dir.path() / "text.xlsx") << "not a zip";
    EXPECT_THROW(sheets::XlsxReader(dir.path() / "text.xlsx"), sheets::XlsxError);
    try {
        sheets::XlsxReader(writePackage(dir.path() / "big.xlsx", valid), {100});
        ADD_FAILURE() << "a part larger than the limit was read";
    } catch (const sheets::XlsxError& e) {
        EXPECT_EQ(e.kind(), K::Refused) << e.what();
    }
}

// A sheet is read within the caller's bounds: what lies to the right is
// skipped, a value further down refuses the sheet, and sheets nobody asks for
// are never parsed (the damaged one here would be refused).
TEST(XlsxReader, ReadsOnlyTheSheetsAndCellsAskedFor)
{
    test::TempDir dir;
    auto parts = layouts()[0].parts;
    parts["xl/worksheets/sheet1.xml"] = "<worksheet><sheetData><row>";
    struct Case {
        const char* name;
        std::string rows;
        const char* refusal; // empty when the sheet is read
        std::string b3;      // cell B3 when read
    };
    const std::vector<Case> cases = {
        {"within the bounds", R"(<row r="3"><c r="B3"><v>7</v></c></row>)", "", "7"},
        {"right of the columns", R"(<row r="3"><c r="B3"><v>7</v></c><c r="XFD3"><v>1</v></c></row>)", "", "7"},
        {"far right on the last row", R"(<row r="3"><c r="B3"><v>7</v></c></row><row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)", "", "7"},
        {"empty cells below", R"(<row r="3"><c r="B3"><v>7</v></c></row><row r="900"><c r="A900" s="1"/><c r="B900" t="inlineStr"><is><t></t></is></c></row>)", "", "7"},
        {"a value below", R"(<row r="3"><c r="B3"><v>7</v></c></row><row r="1048576"><c r="A1048576"><v>1</v></c></row>)",
         "工作表“tz_qiye”第 1048576 行有数据，超出了允许的 10 行", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        parts["xl/worksheets/sheet2.xml"] = sheetXml(c.rows);
        sheets::XlsxReader reader(writePackage(dir.path() / "book.xlsx", parts));
        try {
            const auto sheet = reader.sheet("tz_qiye", {10, 3});
            ASSERT_TRUE(sheet);
            EXPECT_STREQ(c.refusal, "");
            EXPECT_EQ(sheet->cell(3, 2), c.b3);
            EXPECT_EQ(sheet->lastRow(), 3);
        } catch (const sheets::XlsxError& e) {
            EXPECT_EQ(e.kind(), veltora::FailureKind::Refused);
            EXPECT_EQ(e.what(), std::string(c.refusal));
        }
    }
}

TEST(XlsxReader, SharedStringsAreCounted)
{
    test::TempDir dir;
    auto parts = layouts()[0].parts;
    std::string items;
    for (int i = 0; i < 1000; ++i)
        items += "<si><t>" + std::to_string(i) + "</t></si>";
    parts["xl/sharedStrings.xml"] = "<sst>" + items + "</sst>";
    parts["xl/worksheets/sheet2.xml"] = sheetXml(R"(<row r="1"><c r="A1" t="s"><v>999</v></c></row>)");
    const auto file = writePackage(dir.path() / "book.xlsx", parts);
    EXPECT_EQ(sheets::XlsxReader(file, {1 << 20, 1000}).sheet("tz_qiye", kWhole)->cell(1, 1), "999");
    try {
        sheets::XlsxReader(file, {1 << 20, 999}).sheet("tz_qiye", kWhole);
        ADD_FAILURE() << "read";
    } catch (const sheets::XlsxError& e) {
        EXPECT_EQ(e.kind(), veltora::FailureKind::Refused);
        EXPECT_EQ(e.what(), std::string("工作簿的共享字符串超过 999 个，不能读取"));
    }
}

TEST(XlsxReader, CellReferences)
{
    struct Case {
        const char* ref;
        bool ok;
        int row, column;
    };
    for (const auto& c : std::vector<Case>{{"A1", true, 1, 1},
                                           {"ab12", true, 12, 28},
                                           {"XFD1048576", true, 1048576, 16384},
                                           {"XFE1", false, 0, 0},
                                           {"A0", false, 0, 0},
                                           {"A", false, 0, 0},
                                           {"12", false, 0, 0},
                                           {"A1B", false, 0, 0}}) {
        SCOPED_TRACE(c.ref);
        int row = 0, column = 0;
        EXPECT_EQ(sheets::parseCellReference(c.ref, row, column), c.ok);
        if (c.ok) {
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(column, c.column);
        }
    }
}
