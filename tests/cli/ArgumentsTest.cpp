// The command line as a table of cases: arguments → exit status, what it
// writes on stdout and stderr, and the files it leaves.
#include "support/CliRun.h"
#include "support/TestFolder.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace veltora;
namespace fs = std::filesystem;

namespace {

// Counts only the entries directly inside folder, without descending into subfolders. It returns
// -1 when folder is not a directory, so a missing folder never matches an expected count.
int filesIn(const fs::path& folder)
{
    if (!fs::is_directory(folder))
        return -1;
    // directory_iterator skips . and .., so an empty folder gives 0.
    return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace

TEST(CliArguments, StatusOutputAndFiles)
{
    test::TestFolder folder;
    test::TempDir out;
    const std::string dir = folder.dir().string();
    const fs::path csv = out.path() / "t1.csv";
    // Neither level exists before the run, so the report all case shows the command creating the
    // whole path.
    const fs::path newFolder = out.path() / "new" / "workbooks";
    const fs::path existing = out.path() / "existing.bak";
    // The backup case points at this file, and the end of the test checks that its text is still
    // keep.
    std::ofstream(existing) << "keep";

    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string out; // expected in stdout ("" = anything)
        std::string err; // expected in stderr ("" = anything)
        fs::path file;   // a file or folder the run leaves ("" = none checked)
        int files;       // entries in `file` when it is a folder
    };
    // report all expects 27 entries in its folder and the path of its first file on stdout; table
    // 28 is the first number past that range.
    const std::vector<Case> cases = {
        {"--dir before the command", {"--dir", dir, "init"}, 0, "program folder: " + dir, "", {}, 0},
        {"--dir after the command", {"init", "--dir", dir}, 0, "program folder: " + dir, "", {}, 0},
        {"--dir between the options of the command", {"report", "1", "--dir", dir, "--csv", csv.string()}, 0, "", "",
         csv, 0},
        {"report all makes its folder", {"--dir", dir, "report", "all", "--xlsx-dir", newFolder.string()}, 0,
         (newFolder / "01.").string(), "", newFolder, 27},
        {"help", {"--help"}, 0, "report", "", {}, 0},
        {"no command", {"--dir", dir}, 1, "", "A subcommand is required", {}, 0},
        {"an unknown command", {"--dir", dir, "nonsense"}, 1, "", "A subcommand is required", {}, 0},
        {"a table out of range", {"--dir", dir, "report", "28", "--csv", csv.string()}, 1, "",
         "veltora-cli: 表号须为 1 到 27 的数字，或 all、codes。", {}, 0},
        {"neither --csv nor --xlsx", {"--dir", dir, "report", "1"}, 1, "", "请给出 --csv FILE 或 --xlsx FILE 之一。", {},
         0},
        {"a report into a missing folder", {"--dir", dir, "report", "1", "--csv", (out.path() / "no" / "t.csv").string()},
         1, "", "找不到", {}, 0},
        {"an unknown key text", {"--dir", dir, "cipher", "encrypt", "ABCD", "1"}, 1, "",
         "veltora-cli: 未知的密钥文本“ABCD”", {}, 0},
        {"an unknown province", {"scope", "set", "province:999999", "--dir", dir}, 1, "", "没有代码为 999999 的省。", {},
         0},
        {"an unknown enterprise", {"--dir", dir, "labels", "999999999", "--out", (out.path() / "l.xlsx").string()}, 1,
         "", "没有组织机构代码为 999999999 的企业。", {}, 0},
        {"a backup over an existing file", {"--dir", dir, "backup", existing.string()}, 1, "", "已存在", {}, 0},
        {"a photo that is not there", {"--dir", dir, "photo", "gps", (out.path() / "none.jpg").string()}, 1, "",
         "找不到照片文件。", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = test::runInProcess(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        // find of an empty string returns 0, so an empty out or err expectation always passes.
        EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        // Checked for every case, successful or failing.
        EXPECT_EQ(run.err.find('\r'), std::string::npos) << "progress lines only on a terminal";
        if (c.status != 0) {
            EXPECT_EQ(run.out, "") << "a failure writes nothing on stdout";
        }
        // An empty path skips the existence check; only the csv case and the report all case set
        // one.
        if (!c.file.empty()) {
            EXPECT_TRUE(fs::exists(c.file));
        }
        // Only report all sets files; filesIn on a plain file would return -1 and fail.
        if (c.files > 0) {
            EXPECT_EQ(filesIn(c.file), c.files);
        }
    }
    // Read once every case has run, since the backup case is the one that could overwrite it;
    // operator>> takes a single word.
    std::ifstream kept(existing);
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "keep");
}
