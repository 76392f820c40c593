/*
 * Tests reading xlsx workbooks. Packages are built part by part with ZipWriter from maps of part
 * name to XML, in three layouts that differ in string storage, element prefixes and relationship
 * targets, and every layout must give the same sheet names and cells. Other tests read back what
 * XlsxWriter writes and check that broken or oversized workbooks throw XlsxError of kind Corrupt
 * or Refused. They also check that only requested sheets and cells within the caller's bounds are
 * read, how cell references parse, and how date-formatted numbers and typed dates become the
 * stored "YYYY-MM-DD hh:mm:ss" text.
 */
#include "sheets/CellDates.h"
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

// Adds every part in the map's key order, then commits. Returning the path lets a reader be built
// from the call in one expression.
fs::path writePackage(const fs::path& file, const Parts& parts)
{
    zip::ZipWriter writer(file);
    for (const auto& [name, data] : parts)
        writer.addData(name, data);
    writer.commit();
    return file;
}

// Points the package's office document at xl/workbook.xml; the third layout rewrites this target.
const char* const kRootRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";

const char* const kWorkbookTwoSheets = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="表清单" sheetId="1" r:id="rId1"/><sheet name="tz_qiye" sheetId="2" r:id="rId2"/></sheets></workbook>)";

// rId1 and rId2 are the two sheets. rId3 points at shared strings only when shared is non-empty,
// so inline-string layouts carry no shared-strings relationship.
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
    // Item 1 is split into runs and must read as their joined text "企业信息 ", keeping its trailing
    // space. Item 2 carries a phonetic run "QI" that must not appear in the text, and item 3 holds
    // _x000D_, which must decode to a carriage return.
    const std::string sharedStrings = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="4" uniqueCount="4">
<si><t>tz_qiye</t></si><si><r><t>企业</t></r><r><rPr><b/></rPr><t xml:space="preserve">信息 </t></r></si>
<si><t>qymc</t><rPh sb="0" eb="1"><t>QI</t></rPh></si><si><t>line_x000D_end</t></si></sst>)";
    const std::string sharedSheet1 = sheetXml(
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1"><v>1</v></c></row>)");
    // E2 stores 3.1400000000000001 and must read as "3.14"; B2 and C2 are absent and read as
    // empty.
    const std::string sharedSheet2 = sheetXml(
        R"(<row r="2"><c r="A2" t="s"><v>2</v></c><c r="D2" t="s"><v>3</v></c><c r="E2"><v>3.1400000000000001</v></c></row>)");

    // Neither the row nor its cells carry an r attribute, so positions follow document order: A1,
    // B1, C1.
    const std::string inlineSheet1 = sheetXml(
        R"(<row><c t="inlineStr"><is><t>tz_qiye</t></is></c><c t="inlineStr"><is><r><t>企业</t></r><r><t xml:space="preserve">信息 </t></r></is></c><c t="n"><v>1</v></c></row>)");
    const std::string inlineSheet2 = sheetXml(
        R"(<row r="2"><c r="A2" t="inlineStr"><is><t>qymc</t></is></c><c r="D2" t="str"><v>line_x000D_end</v></c><c r="E2"><v>3.14</v></c></row>)");
    std::string prefixedWorkbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<x:sheets><x:sheet name="表清单" sheetId="1" rel:id="rId1"/><x:sheet name="tz_qiye" sheetId="2" rel:id="rId2"/></x:sheets></x:workbook>)";
    std::string prefixedSheet2 = inlineSheet2;
    // Rewrites each listed tag to x:tag; for "c", "<c" becomes "<x:c". Only occurrences followed
    // by ">" or a space are replaced, so longer names starting with the same letters are left
    // alone. Because the replaced text no longer matches, searching again from the same position
    // moves on.
    for (auto tag : {"worksheet", "sheetData", "row", "c", "is", "t", "v"}) {
        for (std::string from : {std::string("<") + tag, std::string("</") + tag}) {
            std::string to = from.substr(0, from.size() - std::string(tag).size()) + "x:" + tag;
            for (auto at = prefixedSheet2.find(from + ">"); at != std::string::npos; at = prefixedSheet2.find(from + ">", at))
                prefixedSheet2.replace(at, from.size(), to);
            for (auto at = prefixedSheet2.find(from + " "); at != std::string::npos; at = prefixedSheet2.find(from + " ", at))
                prefixedSheet2.replace(at, from.size(), to);
        }
    }
    // The default namespace becomes the x prefix, so the rewritten elements stay in the
    // spreadsheet namespace.
    prefixedSheet2.replace(prefixedSheet2.find("xmlns="), 6, "xmlns:x=");

    // In the third layout, 15 is the length of "xl/workbook.xml", which the root relationship
    // replaces with /book/main.xml. That workbook uses prefix x for elements and rel for
    // relationship ids, and its targets "../sheets/a.xml" and "./../sheets/b.xml" both resolve
    // from book/ to sheets/.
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

// These bounds equal the largest reference parseCellReference accepts, XFD1048576.
const sheets::SheetBounds kWhole{1048576, 16384};

TEST(XlsxReader, ReadsTheLayoutsOfDifferentPrograms)
{
    test::TempDir dir;
    // Each layout is written to the same path and read anew.
    for (const auto& layout : layouts()) {
        SCOPED_TRACE(layout.name);
        sheets::XlsxReader reader(writePackage(dir.path() / "book.xlsx", layout.parts));
        // sheetAt takes a 0-based index, while cell takes a 1-based row and column.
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
        // Row 1 of the second sheet is absent in every layout, and cells beyond the data, such as
        // (9, 9), read as empty rather than failing. An unknown sheet name gives an empty result.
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
    // Writer coordinates are 0-based, so writeText(second, 0, 1) lands in reader cell (1, 2).
    writer.writeText(second, 0, 1, "库区名称");
    writer.writeText(second, 1, 0, "");
    writer.writeText(second, 1, 1, "第一库区");
    writer.writeText(second, 2, 3, "0012");
    writer.writeNumber(second, 2, 4, 12);
    writer.writeNumber(second, 2, 5, 0.1);
    writer.close();

    sheets::XlsxReader reader(file);
    ASSERT_EQ(reader.sheetNames().size(), 2u);
    // The first sheet has no cells, so lastRow is 0.
    EXPECT_EQ(reader.sheetAt(0, kWhole).lastRow(), 0);
    const auto s = reader.sheetAt(1, kWhole);
    EXPECT_EQ(s.name, "库区");
    EXPECT_EQ(s.lastRow(), 3);
    EXPECT_EQ(s.cell(1, 2), "库区名称");
    EXPECT_EQ(s.cell(2, 2), "第一库区");
    // Text "0012" keeps its leading zeros, and the numbers 12 and 0.1 read without trailing
    // decimals.
    EXPECT_EQ(s.cell(3, 4), "0012");
    EXPECT_EQ(s.cell(3, 5), "12");
    EXPECT_EQ(s.cell(3, 6), "0.1");
}

TEST(XlsxReader, RefusesBrokenWorkbooks)
{
    test::TempDir dir;
    // Each case starts from the first layout and removes or replaces one part.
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
    // Every case must give Corrupt. Row 99999999 lies beyond row 1048576, row 2 after row 5 goes
    // backwards, and 100000 elements are opened without ever closing.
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
        // Every sheet is read because sheets are parsed only when asked for, so damage inside a
        // sheet part shows only then. Getting through without a throw is a failure, and each
        // message must mention "工作簿".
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
    // A file that is not a zip archive fails when the reader is built.
    std::ofstream(dir.path() / "text.xlsx") << "not a zip";
    EXPECT_THROW(sheets::XlsxReader(dir.path() / "text.xlsx"), sheets::XlsxError);
    try {
        // The first limit caps the size of a part, and the valid workbook has parts longer than
        // 100 bytes, so reading is Refused rather than Corrupt.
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
    // Sheet 1 is malformed but never requested, so no case may fail on it.
    parts["xl/worksheets/sheet1.xml"] = "<worksheet><sheetData><row>";
    struct Case {
        const char* name;
        std::string rows;
        const char* refusal; // empty when the sheet is read
        std::string b3;      // cell B3 when read
    };
    // Bounds {10, 3} allow rows 1 to 10 and columns A to C. A value right of column C is skipped,
    // even on row 1048576, and empty cells below row 10 (a styled cell, an empty inline string)
    // are allowed. Only a value below row 10 in columns A to C refuses the sheet, with exactly the
    // given message.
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
        // The refused case expects a throw; if that sheet were read instead, its non-empty refusal
        // text fails EXPECT_STREQ.
        try {
            const auto sheet = reader.sheet("tz_qiye", {10, 3});
            ASSERT_TRUE(sheet);
            EXPECT_STREQ(c.refusal, "");
            EXPECT_EQ(sheet->cell(3, 2), c.b3);
            // lastRow stays 3 in each read case, so skipped values and empty cells below do not
            // move it.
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
    // The 1000 shared strings are "0" to "999", and A1 refers to the last one, index 999.
    for (int i = 0; i < 1000; ++i)
        items += "<si><t>" + std::to_string(i) + "</t></si>";
    parts["xl/sharedStrings.xml"] = "<sst>" + items + "</sst>";
    parts["xl/worksheets/sheet2.xml"] = sheetXml(R"(<row r="1"><c r="A1" t="s"><v>999</v></c></row>)");
    const auto file = writePackage(dir.path() / "book.xlsx", parts);
    // The second limit caps the number of shared strings: a cap of 1000 reads index 999, while a
    // cap of 999 refuses with the exact message.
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
    // Letters are base-26 digits in either case. "ab" is 1·26 + 2 = 28, and "XFD" is 24·676 + 6·26
    // + 4 = 16384, the last allowed column, so "XFE" fails. Row 0, a missing row or column part,
    // and trailing letters fail too.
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

// A number in a date or time format reads as the date it shows, in the
// stored form; other numbers as numbers. The formats are those a
// spreadsheet program writes when a clerk types a date.
TEST(XlsxReader, DateCellsReadAsStoredDates)
{
    // A cell's s attribute indexes cellXfs from 0. Entry 1 uses built-in format 14, 2 the custom
    // year-month-day format 176, 3 a decimal format with [Red], 4 a format whose only d is quoted,
    // 5 built-in 31, 6 built-in 22 and 7 the elapsed-hours format [h]:mm.
    const std::string styles = R"X(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="4"><numFmt numFmtId="176" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/>
<numFmt numFmtId="177" formatCode="0.00_);[Red]\(0.00\)"/><numFmt numFmtId="178" formatCode="&quot;d&quot;0"/>
<numFmt numFmtId="179" formatCode="[h]:mm"/></numFmts>
<cellXfs count="8"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/><xf numFmtId="176"/><xf numFmtId="177"/>
<xf numFmtId="178"/><xf numFmtId="31"/><xf numFmtId="22"/><xf numFmtId="179"/></cellXfs></styleSheet>)X";
    struct Case {
        const char* what;
        const char* cell; // the <c> element in A1
        const char* date1904;
        const char* shows;
    };
    // Serial 45356 is 2024-03-05. A fraction of .33969907407 of a day is 29350 s, 08:09:10, and
    // .5502546296 is 47542 s, 13:12:22. In the 1904 system, 43894.25 plus 1462 days gives
    // 45356.25, 06:00:00. A negative number, text, a style index beyond the eight entries, or a
    // format with only a quoted d keeps the plain value.
    const Case cases[] = {
        {"built-in short date", R"(<c r="A1" s="1"><v>45356</v></c>)", "0", "2024-03-05 00:00:00"},
        {"date and time, rounded to the second", R"(<c r="A1" s="6"><v>46137.5502546296</v></c>)", "0", "2026-04-25 13:12:22"},
        {"Chinese year-month-day format", R"(<c r="A1" s="2"><v>45356.33969907407</v></c>)", "0", "2024-03-05 08:09:10"},
        {"built-in Chinese date format", R"(<c r="A1" s="5"><v>45356</v></c>)", "0", "2024-03-05 00:00:00"},
        {"elapsed hours (day 0 is the day before 1900-01-01)", R"(<c r="A1" s="7"><v>0.5</v></c>)", "0", "1899-12-31 12:00:00"},
        {"the 1904 date system", R"(<c r="A1" s="1"><v>43894.25</v></c>)", "1", "2024-03-05 06:00:00"},
        {"ISO date cell", R"(<c r="A1" t="d"><v>2024-03-05T08:09:10</v></c>)", "0", "2024-03-05 08:09:10"},
        {"general number", R"(<c r="A1"><v>46137.5502546296</v></c>)", "0", "46137.5502546296"},
        {"decimal format with a colour", R"(<c r="A1" s="3"><v>45356.5</v></c>)", "0", "45356.5"},
        {"a d in quotes only", R"(<c r="A1" s="4"><v>45356</v></c>)", "0", "45356"},
        {"a date format on a negative number", R"(<c r="A1" s="1"><v>-3</v></c>)", "0", "-3"},
        {"a date format on text", R"(<c r="A1" s="1" t="inlineStr"><is><t>明天</t></is></c>)", "0", "明天"},
        {"a style the workbook lacks", R"(<c r="A1" s="40"><v>45356</v></c>)", "0", "45356"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both sheets point at sheet1.xml, and only sheet a is read; date1904 picks the date
        // system.
        const std::string workbook =
            std::string(R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><workbookPr date1904=")") +
            c.date1904 + R"("/><sheets><sheet name="a" sheetId="1" r:id="rId1"/><sheet name="b" sheetId="2" r:id="rId2"/></sheets></workbook>)";
        std::string rels = workbookRels("worksheets/sheet1.xml", "worksheets/sheet1.xml", "");
        // A styles relationship is inserted before the closing tag so that the reader finds
        // xl/styles.xml.
        rels.insert(rels.find("</Relationships>"),
                    R"(<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)");
        const Parts parts = {{"_rels/.rels", kRootRels},
                             {"xl/workbook.xml", workbook},
                             {"xl/_rels/workbook.xml.rels", rels},
                             {"xl/styles.xml", styles},
                             {"xl/worksheets/sheet1.xml", sheetXml(std::string("<row r=\"1\">") + c.cell + "</row>")}};
        sheets::XlsxReader reader(writePackage(dir.path() / "dates.xlsx", parts));
        EXPECT_EQ(reader.sheetAt(0, kWhole).cell(1, 1), c.shows);
    }

    // As a spreadsheet program writes a typed date: a number in a custom format.
    const fs::path file = dir.path() / "written.xlsx";
    sheets::XlsxWriter writer(file);
    const int sheet = writer.addSheet("企业信息");
    sheets::CellFormat dateFormat;
    dateFormat.numberFormat = "yyyy/m/d h:mm";
    // The format shows only minutes, yet the read value keeps the seconds. Without the format, the
    // same number reads as a plain number.
    writer.writeNumber(sheet, 0, 0, 46137.5502546296, dateFormat);
    writer.writeNumber(sheet, 0, 1, 46137.5502546296);
    writer.close();
    const auto written = sheets::XlsxReader(file).sheetAt(0, kWhole);
    EXPECT_EQ(written.cell(1, 1), "2026-04-25 13:12:22");
    EXPECT_EQ(written.cell(1, 2), "46137.5502546296");
}

// Dates typed as text are taken in the stored form when they name a day.
TEST(CellDates, TypedDatesInTheStoredForm)
{
    const std::pair<const char*, const char*> cases[] = {
        {"2024-03-05 08:09:10", "2024-03-05 08:09:10"},
        {"2024-3-5", "2024-03-05 00:00:00"},
        {"2024/3/5 8:09", "2024-03-05 08:09:00"},
        {"2024-02-29", "2024-02-29 00:00:00"},
        {"2023-02-29", ""},
        {"2024-13-01", ""},
        {"2024-03-05 24:00:00", ""},
        {"2024-03/05", ""},
        {"2024-03-05T08:09:10", ""},
        {"2024-03-05 08", ""},
        {"46137.5502546296", ""},
        {"明天", ""},
        {"24-03-05", ""},
    };
    for (const auto& [typed, stored] : cases) {
        // Accepted are "-" or "/" between year, month and day, with one- or two-digit parts, and
        // an optional time of hours and minutes, with seconds defaulting to 00. Refused, giving no
        // value and so "" here: an impossible day such as 2023-02-29, month 13, hour 24, mixed
        // separators, a T before the time, an hour without minutes, a bare number, plain words or
        // a two-digit year.
        const auto date = sheets::storedDateTime(typed);
        EXPECT_EQ(date.value_or(""), stored) << typed;
    }
}
