#include "support/TestFolder.h"
#include "text/Csv.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace veltora;
using Rows = std::vector<std::vector<std::string>>;

namespace {

std::string written(const Rows& rows)
{
    std::string out;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            out += (i ? "," : "") + text::csvField(row[i]);
        out += "\n";
    }
    return out;
}

} // namespace

// What the CSV writer writes, the reader reads back as it was, whatever the
// fields hold; a byte-order mark opening the text is not part of any field.
TEST(Csv, RowsWrittenReadBackTheSame)
{
    const Rows cases[] = {
        {{"a", "b,c"}, {"say \"hi\"", ""}},
        {{"line\nbreak", "cr\rlf\r\n"}},
        {{""}, {"", ""}},
        {{"\xEF\xBB\xBF" "名称", "x"}},
        {{"\xEF\xBB\xBF"}},
    };
    for (const auto& rows : cases)
        EXPECT_EQ(text::parseCsv(written(rows)), rows) << written(rows);
    EXPECT_EQ(text::parseCsv("\xEF\xBB\xBF" "id,name\n"), (Rows{{"id", "name"}}));
}

// Inputs the fuzz target found a fault with (tests/fixtures/text/fuzz/): the
// rows read from each are read the same once written back.
TEST(Csv, FuzzFindingsReadBackTheSame)
{
    int files = 0;
    for (const auto& item : std::filesystem::directory_iterator(test::TestFolder::fixtures() / "text" / "fuzz")) {
        ++files;
        const Rows rows = text::parseCsv(test::bytesOf(item.path()));
        EXPECT_EQ(text::parseCsv(written(rows)), rows) << item.path().filename();
    }
    EXPECT_GT(files, 0);
}
