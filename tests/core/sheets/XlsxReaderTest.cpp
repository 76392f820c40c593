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

TEST(XlsxReader, ReadsTheLayoutsOfDifferentPrograms)
{
    test::TempDir dir;
    for (const auto& layout : layouts()) {
        SCOPED_TRACE(layout.name);
        sheets::XlsxReader reader(writePackage(dir.path() / "book.xlsx", layout.parts));
        ASSERT_EQ(reader.sheets().size(), 2u);
        const auto& list = reader.sheets()[0];
        EXPECT_EQ(list.name, "表清单");
        EXPECT_EQ(list.lastRow(), 1);
        EXPECT_EQ(list.cell(1, 1), "tz_qiye");
        EXPECT_EQ(list.cell(1, 2), "企业信息 ");
        EXPECT_EQ(list.cell(1, 3), "1");
        const auto* columns = reader.sheet("tz_qiye");
        ASSERT_NE(columns, nullptr);
        EXPECT_EQ(columns->lastRow(), 2);
        EXPECT_EQ(columns->cell(1, 1), "");
        EXPECT_EQ(columns->cell(2, 1), "qymc");
        EXPECT_EQ(columns->cell(2, 2), "");
        EXPECT_EQ(columns->cell(2, 4), "line\rend");
        EXPECT_EQ(columns->cell(2, 5), "3.14");
        EXPECT_EQ(columns->cell(9, 9), "");
        EXPECT_EQ(reader.sheet("nope"), nullptr);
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
    ASSERT_EQ(reader.sheets().size(), 2u);
    EXPECT_EQ(reader.sheets()[0].lastRow(), 0);
    const auto& s = reader.sheets()[1];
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
    const std::vector<Case> cases = {
        {"missing workbook", without("xl/workbook.xml")},
        {"missing sheet part", without("xl/worksheets/sheet2.xml")},
        {"shared string out of range", with("xl/worksheets/sheet2.xml", sheetXml(R"(<row r="1"><c r="A1" t="s"><v>99</v></c></row>)"))},
        {"malformed XML", with("xl/worksheets/sheet1.xml", "<worksheet><sheetData><row>")},
        {"bad cell reference", with("xl/worksheets/sheet1.xml", sheetXml(R"(<row r="1"><c r="1A"><v>1</v></c></row>)"))},
        {"row beyond the sheet", with("xl/worksheets/sheet1.xml", sheetXml(R"(<row r="99999999"><c><v>1</v></c></row>)"))},
        {"no sheets", with("xl/workbook.xml", R"(<workbook><sheets/></workbook>)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(sheets::XlsxReader(writePackage(dir.path() / "bad.xlsx", c.parts)), sheets::XlsxError);
    }
    std::ofstream(dir.path() / "text.xlsx") << "not a zip";
    EXPECT_THROW(sheets::XlsxReader(dir.path() / "text.xlsx"), sheets::XlsxError);
    EXPECT_THROW(sheets::XlsxReader(writePackage(dir.path() / "big.xlsx", valid), 100), sheets::XlsxError)
        << "a part larger than the limit";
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
