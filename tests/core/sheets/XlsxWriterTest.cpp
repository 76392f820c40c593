#include "sheets/XlsxWriter.h"
#include "support/TestFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace veltora;

TEST(XlsxWriter, FileAppearsOnlyWhenClosed)
{
    test::TempDir dir;
    const fs::path target = dir.path() / "表格.xlsx";
    std::ofstream(target) << "old";
    {
        sheets::XlsxWriter abandoned(target);
        abandoned.addSheet("汇总");
        abandoned.writeText(0, 0, 0, "不会保存");
    }
    EXPECT_EQ(fs::file_size(target), 3u) << "an abandoned workbook must leave the old file";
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
