/*
 * Tests the label sheet of one enterprise: labelRows builds one label per cargo position and tank,
 * labelPlace puts each on a grid four across, and writeLabelSheet writes the QR pictures into a
 * temp folder and a workbook that shows them with their keys and optional name lines. Each test
 * fills the folder's database through the survey helpers, writes the sheet, then reads it back
 * with WorkbookDump to check cells, print setup, page breaks and the decoded symbols. The last
 * tests make the encoder fail or the progress callback throw, and check that no workbook is left.
 */
#include "SurveyRows.h"
#include "support/WorkbookDump.h"
#include "documents/Labels.h"
#include "documents/QrSymbol.h"
#include "support/TestFolder.h"
#include "text/Gbk.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using namespace veltora;

namespace {

// Nine characters ending in X; every key below starts with it.
const std::string kCode = "12345678X";

// Five cargo positions over two warehouses and two tanks.
void fillSevenLabels(db::Database& db)
{
    test::addPosition(db, kCode, "001", "001", "001", "01");
    test::addPosition(db, kCode, "001", "001", "001", "02");
    test::addPosition(db, kCode, "001", "001", "002", "01");
    test::addPosition(db, kCode, "001", "002", "001", "01");
    test::addPosition(db, kCode, "002", "001", "001", "01");
    // The two tanks bring kCode's labels to seven; the position added for another enterprise must
    // not be counted.
    test::addTank(db, kCode, "001", "101");
    test::addTank(db, kCode, "002", "102");
    test::addPosition(db, "987654321", "001", "001", "001", "01"); // another enterprise
}

// Covers only single-letter columns A to Z, enough for the labels' columns; cellName(10, 3) gives
// C10.
std::string cellName(int row, int column) { return std::string(1, static_cast<char>('A' + column - 1)) + std::to_string(row); }

} // namespace

// The cases follow start row = 1 + 10 × (index / 4) + 5 × (index / 12), in columns 3, 6, 9 and 12:
// label 24 sits in block row 6 after two gaps, so 1 + 60 + 10 = 71.
TEST(Labels, PlacesFourAcrossWithAGapAfterEveryThirdBlockRow)
{
    struct Case {
        std::size_t index;
        int row, column;
    } cases[] = {{0, 1, 3}, {1, 1, 6}, {2, 1, 9}, {3, 1, 12}, {4, 11, 3}, {6, 11, 9}, {8, 21, 3},
                 {12, 36, 3}, {15, 36, 12}, {16, 46, 3}, {20, 56, 3}, {24, 71, 3}, {36, 106, 3}};
    for (const auto& c : cases) {
        const auto place = documents::labelPlace(c.index);
        EXPECT_EQ(place.startRow, c.row) << "label " << c.index;
        EXPECT_EQ(place.column, c.column) << "label " << c.index;
    }
}

TEST(Labels, EncodedTextOfAPositionAndOfATank)
{
    test::TestFolder folder;
    fillSevenLabels(folder.db());
    // Seven rows for kCode, positions first in key order and then the tanks; the other
    // enterprise's position is not among them.
    const auto rows = documents::labelRows(folder.db(), kCode);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].key(), "12345678X00100100101");
    // The text gives each code on a line of its own, joined by CR LF.
    EXPECT_EQ(rows[0].text(), "企业组织机构代码:12345678X\r\n库区编号:001\r\n仓房（油罐）编号:001\r\n"
                              "廒间编号:001\r\n货位编号:01");
    const auto& tank = rows[5];
    // A tank's key uses the tank number as its store, 000 as bay and 01 as position, and its text
    // says the same.
    EXPECT_EQ(tank.key(), "12345678X00110100001");
    EXPECT_EQ(tank.text(), "企业组织机构代码:12345678X\r\n库区编号:001\r\n仓房（油罐）编号:101\r\n"
                           "廒间编号:000\r\n货位编号:01");
}

TEST(Labels, SymbolFileNamesNeverLeaveTheFolder)
{
    EXPECT_EQ(documents::symbolFileName("12345678X00110100001"), "12345678X00110100001.png");
    // Keys with a slash, a parent step, nothing at all or a non-ASCII character must still give a
    // plain file name inside the temp folder, with something before .png.
    for (const std::string key : {"../../etc/x", "a/b", "", "库"}) {
        const auto name = documents::symbolFileName(key);
        EXPECT_EQ(name.find('/'), std::string::npos) << key;
        EXPECT_EQ(name.find(".."), std::string::npos) << key;
        EXPECT_NE(name, ".png");
    }
}

TEST(Labels, EverySymbolOfTheSheetDecodesToItsText)
{
    test::TestFolder folder;
    fillSevenLabels(folder.db());
    const fs::path target = folder.dir() / "labels.xlsx";
    // The return value counts the labels written.
    EXPECT_EQ(documents::writeLabelSheet(folder.db(), kCode, folder.dir() / "temp", target), 7u);

    test::TempDir pictures;
    // Given a folder, the dump also extracts each picture as a file, along with its anchor row and
    // column.
    const auto dump = test::WorkbookDump::read(target, pictures.path());
    const auto rows = documents::labelRows(folder.db(), kCode);
    ASSERT_EQ(dump.images.size(), rows.size());

    // Keys: C, F, I, L of row 10, then C, F, I of row 20; the whole key rows are text.
    const char* expected[][2] = {{"C10", "12345678X00100100101"}, {"F10", "12345678X00100100102"},
                                 {"I10", "12345678X00100100201"}, {"L10", "12345678X00100200101"},
                                 {"C20", "12345678X00200100101"}, {"F20", "12345678X00110100001"},
                                 {"I20", "12345678X00210200001"}};
    for (const auto& [ref, key] : expected) {
        EXPECT_EQ(dump.value("Sheet1", ref), key) << ref;
        EXPECT_EQ(dump.cells.at("Sheet1").at(ref).numberFormat, "@") << ref;
    }
    // Seven labels fill only three places of the second block row, so the fourth key cell stays
    // empty.
    EXPECT_FALSE(dump.present("Sheet1", "L20"));
    // Printed over the last key row in pages of its own; no headings to repeat.
    EXPECT_EQ(dump.prints.at("Sheet1").fitWidth, "-");
    EXPECT_EQ(dump.prints.at("Sheet1").titleRows, "-");
    EXPECT_EQ(dump.prints.at("Sheet1").area, "$A$1:$L$20");

    for (const auto& image : dump.images) {
        // A label's key sits nine rows below the top of its picture, in the same column.
        const std::string key = dump.value("Sheet1", cellName(image.row + 9, image.column));
        const documents::LabelRow* row = nullptr;
        for (const auto& r : rows)
            if (r.key() == key)
                row = &r;
        ASSERT_NE(row, nullptr) << "no label key under the picture at row " << image.row;
        // The symbol holds the label text as GBK bytes; value_or makes a payload that is not GBK
        // fail the comparison rather than end the test.
        EXPECT_EQ(text::fromGbk(test::decodeQr(image.file)).value_or("not GBK"), row->text()) << key;
        // Each picture also stays in the temp folder under the name symbolFileName gives.
        EXPECT_TRUE(fs::exists(folder.dir() / "temp" / documents::symbolFileName(key)));
    }
}

// Each printed page holds three whole block rows, whatever lines the labels
// print: the breaks fall between them, and what lies between two breaks fits
// inside the margins of A4 at the sheet's scale, as the row heights and
// column widths read back say.
TEST(Labels, EveryPageHoldsWholeLabelsOnA4)
{
    using L = documents::LabelLine;
    // lines are the name lines asked for; breaks are the rows that end the first and the second
    // page.
    struct Case {
        documents::LabelLines lines;
        std::vector<int> breaks;
    } cases[] = {
        {{L::Key}, {35, 70}},
        {{}, {32, 64}},
        {{L::Key, L::Depot, L::Store}, {41, 82}},
        {{L::Depot, L::Store, L::Bay, L::Position}, {41, 82}},
        {{L::Key, L::Depot, L::Store, L::Bay, L::Position}, {44, 88}},
    };
    test::TestFolder folder;
    constexpr int kLabels = 25; // three pages, the last holding one label
    // Position numbers are zero-padded to two digits, 01 to 25.
    for (int i = 1; i <= kLabels; ++i)
        test::addPosition(folder.db(), kCode, "001", "001", "001", (i < 10 ? "0" : "") + std::to_string(i));
    // Names for the depot, warehouse and bay give the name lines text to print.
    test::insertRow(folder.db(), "tz_kudian", {{"qyzzjgdm", kCode}, {"kdbm", "001"}, {"kdmc", "东区"}});
    test::insertRow(folder.db(), "tz_cangfang", {{"qyzzjgdm", kCode}, {"kdbm", "001"}, {"cfbm", "001"}, {"cfmc", "1号仓"}});
    test::insertRow(folder.db(), "tz_aojian",
                    {{"qyzzjgdm", kCode}, {"kdbm", "001"}, {"cfbm", "001"}, {"ajbh", "001"}, {"ajmc", "1廒"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines.size()) + " lines");
        const fs::path target = folder.dir() / "labels.xlsx";
        // The same target is rewritten for each case; {} passes no progress callback.
        documents::writeLabelSheet(folder.db(), kCode, folder.dir() / "temp", target, {}, c.lines);
        const auto dump = test::WorkbookDump::read(target);
        const auto& print = dump.prints.at("Sheet1");
        // Paper code 9 is A4 in the sheet's page setup.
        EXPECT_EQ(print.paper, "9");
        EXPECT_EQ(print.orientation, "landscape");
        EXPECT_EQ(print.fitWidth, "-") << "a sheet fitted to pages loses its manual breaks";
        const auto& pages = dump.pages.at("Sheet1");
        EXPECT_EQ(pages.rowBreaks, c.breaks);
        if (c.lines.empty())
            continue; // symbols alone: no cell for the reader to measure rows by

        // The sheet is landscape, so the columns must fit the long side and the rows the short
        // one; margins are read in inches and turned into points at 72 each.
        constexpr double kA4Long = 841.89, kA4Short = 595.28; // points
        const double scale = pages.scale / 100.0;
        // A program without the sheet's font draws a column's pixel as wide as a
        // point (LibreOffice does), a third more than the 0.75 point of a pixel.
        double columnPoints = 0;
        for (int pixels : pages.columnPixels)
            columnPoints += pixels;
        EXPECT_EQ(pages.columnPixels.size(), 12u) << "labels in columns A to L";
        EXPECT_LE(columnPoints * scale, kA4Long - 72 * (pages.left + pages.right));

        // Each break is the last row of a page, and the last row read ends the final page: breaks
        // 35 and 70 with 80 rows read give ends 35, 70 and 80.
        std::vector<int> pageEnds = pages.rowBreaks;
        pageEnds.push_back(static_cast<int>(pages.rowPoints.size()));
        // lower_bound finds the first page end at or after the row, so with ends 35 and 70, row 35
        // is on page 0 and row 36 on page 1.
        auto pageOf = [&](int row) {
            return std::lower_bound(pageEnds.begin(), pageEnds.end(), row) - pageEnds.begin();
        };
        int first = 1;
        for (int last : pageEnds) {
            double rowPoints = 0;
            // rowPoints starts at row 1, hence the r - 1.
            for (int r = first; r <= last; ++r)
                rowPoints += pages.rowPoints.at(static_cast<std::size_t>(r - 1));
            EXPECT_LE(rowPoints * scale, kA4Short - 72 * (pages.top + pages.bottom))
                << "page of rows " << first << "–" << last;
            first = last + 1;
        }
        // A label's last line lies eight rows plus one per name line below its start: with one
        // line, a label starting at row 1 ends at row 10, its key row.
        const int lastRow = 8 + static_cast<int>(c.lines.size());
        for (std::size_t n = 0; n < kLabels; ++n) {
            const auto place = documents::labelPlace(n, c.lines.size());
            EXPECT_EQ(pageOf(place.startRow), pageOf(place.startRow + lastRow)) << "label " << n << " cut by a page break";
        }
        // Twelve labels fill a page, so label 24, the last one, opens page index 2, the third
        // page.
        EXPECT_EQ(pageOf(documents::labelPlace(kLabels - 1, c.lines.size()).startRow), 2);
    }
}

// The names under each symbol: in the order of the lines whatever order they
// were asked in, each in one cell of its label at a size whose width (宋体:
// half the size a GBK byte) stays inside the label, the cells beside it
// empty, and shrunk to fit should a program draw them wider; too long a name
// is cut. The symbol still carries the codes alone.
TEST(Labels, NamesPrintedUnderTheSymbolFitTheLabel)
{
    using L = documents::LabelLine;
    test::TestFolder folder;
    auto& db = folder.db();
    // Sixty characters, too wide for the label at any allowed size, so the bay line gets cut.
    const std::string longName(60, 'W');
    test::insertRow(db, "tz_kudian", {{"qyzzjgdm", kCode}, {"kdbm", "001"}, {"kdmc", "郑州直属库东区"}});
    test::insertRow(db, "tz_cangfang",
                    {{"qyzzjgdm", kCode}, {"kdbm", "001"}, {"cfbm", "001"}, {"cfmc", "一号平房仓（高大平房仓）东侧"}});
    test::insertRow(db, "tz_aojian",
                    {{"qyzzjgdm", kCode}, {"kdbm", "001"}, {"cfbm", "001"}, {"ajbh", "001"}, {"ajmc", longName}});
    test::addPosition(db, kCode, "001", "001", "001", "01");
    test::addTank(db, kCode, "001", "101");

    // Whatever order the lines are asked in, they print as key, depot, warehouse, bay, position;
    // the tank has no bay or position, so those lines are empty for it, and its warehouse line
    // reads 油罐101.
    struct Case {
        documents::LabelLines asked;
        // Row under the symbol → text of the position's label and of the tank's.
        std::vector<std::pair<std::string, std::string>> lines;
    } cases[] = {
        {{L::Key}, {{"12345678X00100100101", "12345678X00110100001"}}},
        {{L::Store, L::Depot}, {{"郑州直属库东区", "郑州直属库东区"}, {"一号平房仓（高大平房仓）东侧", "油罐101"}}},
        {{L::Position, L::Bay, L::Store, L::Depot, L::Key},
         {{"12345678X00100100101", "12345678X00110100001"},
          {"郑州直属库东区", "郑州直属库东区"},
          {"一号平房仓（高大平房仓）东侧", "油罐101"},
          {std::string(41, 'W') + "…", ""},
          {"货位01", ""}}},
    };
    // A label is 180 pixels wide, which is 135 points at 0.75 point a pixel; the cut bay line, 41
    // W plus the 2-byte ellipsis, is 43 GBK bytes, and 43 × 6 / 2 = 129 is just within 135 − 6.
    constexpr double kLabelPoints = 180 * 0.75;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.asked.size()) + " lines");
        const fs::path target = folder.dir() / "labels.xlsx";
        ASSERT_EQ(documents::writeLabelSheet(db, kCode, folder.dir() / "temp", target, {}, c.asked), 2u);
        test::TempDir pictures;
        const auto dump = test::WorkbookDump::read(target, pictures.path());
        ASSERT_EQ(dump.images.size(), 2u);
        for (std::size_t label = 0; label < 2; ++label) {
            const auto& image = dump.images[label];
            EXPECT_EQ(text::fromGbk(test::decodeQr(image.file)).value_or("not GBK"),
                      documents::labelRows(db, kCode)[label].text());
            for (std::size_t i = 0; i < c.lines.size(); ++i) {
                const int row = image.row + 9 + static_cast<int>(i);
                const std::string expected = label == 0 ? c.lines[i].first : c.lines[i].second;
                const std::string ref = cellName(row, image.column);
                EXPECT_EQ(dump.value("Sheet1", ref), expected) << ref;
                EXPECT_FALSE(dump.present("Sheet1", cellName(row, image.column + 1))) << "beside " << ref;
                // Only when the key was asked for is the first line the key.
                const bool key = i == 0 && std::count(c.asked.begin(), c.asked.end(), L::Key) > 0;
                if (expected.empty() || key)
                    continue; // the key keeps the size of its row
                const auto& cell = dump.cells.at("Sheet1").at(ref);
                EXPECT_EQ(cell.fontName, "宋体") << ref;
                EXPECT_TRUE(cell.shrinkToFit) << ref;
                EXPECT_GE(cell.fontSize, 6) << ref;
                // By this width estimate, half the font size per GBK byte, 郑州直属库东区 is 14 bytes and
                // takes 77 points at size 11.
                EXPECT_LE(static_cast<double>(text::gbkByteLength(expected)) * cell.fontSize / 2, kLabelPoints - 6)
                    << ref;
            }
            // No cell follows the last line asked for.
            EXPECT_FALSE(dump.present("Sheet1", cellName(image.row + 9 + static_cast<int>(c.lines.size()), image.column)));
        }
    }
}

TEST(Labels, LineFittingShrinksThenCuts)
{
    struct Case {
        std::string text;
        double size;
        std::string shown;
    } cases[] = {
        {"", 11, ""},
        {"一号仓", 11, "一号仓"},
        {std::string(20, '9'), 11, std::string(20, '9')},
        {std::string(16, 'W') + "库", 11, std::string(16, 'W') + "库"},    // 18 bytes: 11 points take 99
        {"郑州市中原区国家粮食储备库东区", 8, "郑州市中原区国家粮食储备库东区"}, // 30 bytes: 9 points take 135
        {std::string(50, 'W'), 6, std::string(38, 'W') + "…"},                 // 6 points: 40 bytes in 120
        {"郑州市中原区国家粮食储备库东区一号库区", 6, "郑州市中原区国家粮食储备库东区一号库区"}, // 38 bytes
        {"郑州市中原区国家粮食储备库东区一号库区北侧", 6, "郑州市中原区国家粮食储备库东区一号库区…"},
    };
    for (const auto& c : cases) {
        // The size goes down from 11 toward 6 until the estimate fits 120; at 6 the text is cut by
        // whole characters and an ellipsis added. The 38-byte name fits at 6 in 114 points; two
        // more characters make 42 bytes and 126 points, so both go, and the 2-byte ellipsis brings
        // it to 40 bytes, exactly 120.
        const auto fitted = documents::fitLabelLine(c.text, 120, 11, 6);
        EXPECT_EQ(fitted.fontSize, c.size) << c.text;
        EXPECT_EQ(fitted.text, c.shown) << c.text;
        // Whatever was cut, the result must fit 120 points by the same estimate.
        EXPECT_LE(static_cast<double>(text::gbkByteLength(fitted.text)) * fitted.fontSize / 2, 120) << c.text;
    }
}

// The thirteenth label, index 12, opens the fourth block row after the gap at row 36, so its key
// is at C45; the twelfth closes the third block row in column L, with its key at L30.
TEST(Labels, ThirteenthLabelStartsAtRow36)
{
    test::TestFolder folder;
    for (int i = 1; i <= 13; ++i)
        test::addPosition(folder.db(), kCode, "001", "001", "001", (i < 10 ? "0" : "") + std::to_string(i));
    const fs::path target = folder.dir() / "labels.xlsx";
    documents::writeLabelSheet(folder.db(), kCode, folder.dir() / "temp", target);
    const auto dump = test::WorkbookDump::read(target);
    EXPECT_EQ(dump.value("Sheet1", "C45"), "12345678X00100100113");
    EXPECT_EQ(dump.value("Sheet1", "L30"), "12345678X00100100112");
}

TEST(Labels, EnterpriseWithoutPositionsGivesAnEmptySheet)
{
    test::TestFolder folder;
    const fs::path target = folder.dir() / "labels.xlsx";
    // With no positions there are zero labels, yet a workbook with one empty Sheet1 is still
    // written.
    EXPECT_EQ(documents::writeLabelSheet(folder.db(), kCode, folder.dir() / "temp", target), 0u);
    const auto dump = test::WorkbookDump::read(target);
    EXPECT_EQ(dump.sheets, std::vector<std::string>{"Sheet1"});
    EXPECT_TRUE(dump.cells.empty());
}

TEST(Labels, EncoderFailureLeavesNoWorkbook)
{
    test::TestFolder folder;
    test::addPosition(folder.db(), kCode, "001", "001", "001", "01");
    test::addPosition(folder.db(), kCode, "001", "001", "001", std::string(4000, '9')); // beyond any QR symbol
    const fs::path target = folder.dir() / "labels.xlsx";
    // The encoder's QrEncodeError reaches the caller unchanged.
    EXPECT_THROW(documents::writeLabelSheet(folder.db(), kCode, folder.dir() / "temp", target),
                 documents::QrEncodeError);
    EXPECT_FALSE(fs::exists(target));
    // rfind at position 0 tests whether a name starts with labels, so no partial workbook or
    // temporary file of that name may remain.
    for (const auto& entry : fs::directory_iterator(folder.dir()))
        EXPECT_NE(entry.path().filename().string().rfind("labels", 0), 0u) << "partial file left: " << entry.path();
}

// A run stopped from its progress (the window's cancel) while other threads
// write pictures ends with what stopped it, after those threads, and leaves
// no sheet.
TEST(Labels, StoppingFromProgressEndsTheSheetWithWhatStoppedIt)
{
    test::TestFolder folder;
    // Three hundred positions spread over thirty warehouses, 100 to 129, each holding positions 10
    // to 19.
    for (int i = 0; i < 300; ++i)
        test::addPosition(folder.db(), kCode, "001", std::to_string(100 + i / 10), "001", std::to_string(10 + i % 10));
    const fs::path target = folder.dir() / "labels.xlsx";
    struct Stopped {};
    // The progress callback throws a type of this test's own, which must reach the caller as it is
    // and not wrapped.
    auto stop = [](double) { throw Stopped{}; };
    EXPECT_THROW(documents::writeLabelSheet(folder.db(), kCode, folder.dir() / "temp", target, stop), Stopped);
    EXPECT_FALSE(fs::exists(target));
}

TEST(Labels, EncoderFailureAmongManyLabelsStopsTheSheet)
{
    test::TestFolder folder;
    auto& db = folder.db();
    for (int i = 0; i < 200; ++i)
        test::addPosition(db, kCode, "001", std::to_string(100 + i / 10), "001", std::to_string(10 + i % 10));
    // One position in warehouse 999 cannot be encoded, among 250 other labels.
    test::addPosition(db, kCode, "001", "999", "001", std::string(4000, '9'));
    for (int i = 0; i < 50; ++i)
        test::addTank(db, kCode, "002", std::to_string(100 + i));
    const fs::path target = folder.dir() / "labels.xlsx";
    EXPECT_THROW(documents::writeLabelSheet(db, kCode, folder.dir() / "temp", target), documents::QrEncodeError);
    EXPECT_FALSE(fs::exists(target));

    // With the oversized position removed, the same call writes all 250 labels.
    db.exec("DELETE FROM tz_huowei WHERE cfbm = '999'");
    EXPECT_EQ(documents::writeLabelSheet(db, kCode, folder.dir() / "temp", target), 250u);
    const auto dump = test::WorkbookDump::read(target);
    // The last label, index 249, is the fiftieth tank, number 149 under depot 002, placed after
    // every position.
    const auto last = documents::labelPlace(249);
    EXPECT_EQ(dump.value("Sheet1", cellName(last.startRow + 9, last.column)), "12345678X00214900001");
}
