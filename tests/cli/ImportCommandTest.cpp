// `veltora-cli import` with a preview, an account and the import history.
#include "CliRun.h"
#include "support/TestFolder.h"
#include "text/Csv.h"

#include <gtest/gtest.h>

using namespace veltora;
namespace fs = std::filesystem;

namespace {

// The 动作 column of an account, with its header.
std::vector<std::string> actions(const fs::path& csv)
{
    std::vector<std::string> found;
    for (const auto& row : text::readCsvFile(csv))
        found.push_back(row.at(3));
    return found;
}

} // namespace

TEST(CliImport, DryRunForetellsTheRunAndTheHistoryKeepsAnArchiveFromLandingTwice)
{
    test::TestFolder sender, office;
    test::TempDir out;
    sender.closeDb();
    office.closeDb();
    const auto archive = out.path() / "a.zip";
    ASSERT_EQ(test::runInProcess({"--dir", sender.dir().string(), "sample", "--scale", "small"}).status, 0);
    ASSERT_EQ(test::runInProcess({"--dir", sender.dir().string(), "export", "--out", archive.string()}).status, 0);
    const std::string dir = office.dir().string();
    const std::vector<std::string> added(300, "新增");

    const auto before = test::bytesOf(office.databaseFile());
    const auto preview = test::runInProcess(
        {"--dir", dir, "import", "--dry-run", archive.string(), "--report", (out.path() / "preview.csv").string()});
    EXPECT_EQ(preview.status, 0) << preview.err;
    EXPECT_NE(preview.out.find("a.zip\t"), std::string::npos) << preview.out;
    EXPECT_TRUE(test::bytesOf(office.databaseFile()) == before) << "a dry run changed the database file";
    auto expected = added;
    expected.insert(expected.begin(), "动作");
    EXPECT_EQ(actions(out.path() / "preview.csv"), expected);

    const auto real =
        test::runInProcess({"--dir", dir, "import", archive.string(), "--report", (out.path() / "real.csv").string()});
    EXPECT_EQ(real.status, 0) << real.err;
    EXPECT_EQ(test::bytesOf(out.path() / "real.csv"), test::bytesOf(out.path() / "preview.csv"));

    const auto twice = test::runInProcess({"--dir", dir, "import", archive.string()});
    EXPECT_EQ(twice.status, 0) << twice.err;
    EXPECT_NE(twice.out.find("该数据包已经导入过，未再导入"), std::string::npos) << twice.out;

    const auto again = test::runInProcess(
        {"--dir", dir, "import", "--again", archive.string(), "--report", (out.path() / "again.csv").string()});
    EXPECT_EQ(again.status, 0) << again.err;
    expected.assign(300, "替换");
    expected.insert(expected.begin(), "动作");
    EXPECT_EQ(actions(out.path() / "again.csv"), expected);
}
