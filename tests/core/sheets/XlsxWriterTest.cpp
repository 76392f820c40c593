/*
 * Checks that XlsxWriter puts a workbook on disk only when close is called, refuses sheet names
 * that repeat or contain a slash, and gives every sheet print settings. Each test writes into its
 * own test::TempDir. It then inspects the written file directly, through its size and the folder
 * listing, or through a test::WorkbookDump read back from it. Cells, merges, column widths and row
 * heights are all set before close, the call that makes the file appear.
 */
#include "sheets/XlsxWriter.h"
#include "support/TestFolder.h"
#include "support/WorkbookDump.h"

#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace veltora;

TEST(XlsxWriter, FileAppearsOnlyWhenClosed)
{
    test::TempDir dir;
    const fs::path target = dir.path() / "表格.xlsx";
    // The target starts as a 3-byte file holding "old", so its size shows whether any workbook
    // ever replaced it.
    std::ofstream(target) << "old";
    {
        sheets::XlsxWriter abandoned(target);
        abandoned.addSheet("汇总");
        abandoned.writeText(0, 0, 0, "不会保存");
    }
    // The writer went out of scope without close, so the old 3-byte file must still be there.
    EXPECT_EQ(fs::file_size(target), 3u) << "an abandoned workbook must leave the old file";
    // Exactly one entry in the folder means the abandoned writer left no temporary file beside the
    // target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    sheets::XlsxWriter writer(target);
    const int sheet = writer.addSheet("汇总");
    sheets::CellFormat bold;
    bold.bold = true;
    bold.border = 1;
    writer.merge(sheet, 0, 0, 0, 3, "标题", bold);
    writer.writeNumber(sheet, 1, 0, 12.5);
    writer.setColumnWidth(sheet, 0, 3, 12);
    writer.setRowHeight(sheet, 1, 27);
    writer.close();
    // Once close has run, the file is larger than the old 3 bytes and is still the only entry in
    // the folder.
    EXPECT_GT(fs::file_size(target), 3u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(XlsxWriter, RefusesBadSheetNames)
{
    test::TempDir dir;
    sheets::XlsxWriter writer(dir.path() / "x.xlsx");
    writer.addSheet("库区汇总表-001");
    EXPECT_THROW(writer.addSheet("库区汇总表-001"), std::runtime_error);
    EXPECT_THROW(writer.addSheet("a/b"), std::runtime_error);
}

// Every sheet prints on A4, one page wide; wide sheets turn to landscape;
// the print area covers what was written, images included; heading rows
// repeat only where the writer names them.
TEST(XlsxWriter, SetsUpEverySheetForPrinting)
{
    // A width of 0 leaves the default column width, and repeatedRows 0 asks for no heading rows.
    // In both cases the dump reports "-" where no value was set.
    struct Case {
        const char* sheet;
        int columns;
        double width; // 0: the default width
        int rows;
        int repeatedRows; // 0: none
        const char* orientation;
        const char* titleRows;
        const char* area;
    };
    // The ten- and eleven-column cases use default widths and sit on either side of where portrait
    // stops fitting. The first two cases set explicit widths of 12 and 14.
    const Case cases[] = {
        {"清单", 5, 12, 40, 1, "portrait", "$1:$1", "$A$1:$E$40"},
        {"汇总表", 15, 14, 300, 2, "landscape", "$1:$2", "$A$1:$O$300"},
        {"十列", 10, 0, 3, 0, "portrait", "-", "$A$1:$J$3"},   // 10 default columns still fit upright
        {"十一列", 11, 0, 3, 0, "landscape", "-", "$A$1:$K$3"}, // one more does not
    };
    test::TempDir dir;
    const fs::path target = dir.path() / "打印.xlsx";
    sheets::XlsxWriter writer(target);
    for (const auto& c : cases) {
        const int sheet = writer.addSheet(c.sheet);
        if (c.width > 0)
            writer.setColumnWidth(sheet, 0, c.columns - 1, c.width);
        // The merged title spans row 0 across every column, and the number in the last row sets
        // the bottom edge. So the area runs from $A$1 to the last column and row, e.g. 15 columns
        // and 300 rows give $A$1:$O$300.
        writer.merge(sheet, 0, 0, 0, c.columns - 1, "标题");
        writer.writeNumber(sheet, c.rows - 1, 1, 1);
        if (c.repeatedRows)
            writer.repeatRows(sheet, 0, c.repeatedRows - 1);
    }
    // A sheet with nothing written still gets the same paper setting but no print area, which the
    // dump shows as "-".
    writer.addSheet("空");
    writer.close();

    const auto dump = test::WorkbookDump::read(target);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet);
        const auto& p = dump.prints.at(c.sheet);
        // Paper, fitWidth and fitHeight are the same for every case; only orientation, heading
        // rows and area vary.
        EXPECT_EQ(p.paper, "9");
        EXPECT_EQ(p.orientation, c.orientation);
        EXPECT_EQ(p.fitWidth, "1");
        EXPECT_EQ(p.fitHeight, "0");
        EXPECT_EQ(p.titleRows, c.titleRows);
        EXPECT_EQ(p.area, c.area);
    }
    EXPECT_EQ(dump.prints.at("空").paper, "9");
    EXPECT_EQ(dump.prints.at("空").area, "-");
}
