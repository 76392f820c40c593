// veltora-cli labels --lines: the names printed under each symbol, in their
// order whatever order they are asked in; an unknown line is a usage error.
#include "support/CliRun.h"
#include "core/documents/SurveyRows.h"
#include "core/records/RecordSamples.h"
#include "records/Enterprise.h"
#include "support/TestFolder.h"
#include "support/WorkbookDump.h"

#include <gtest/gtest.h>

using namespace veltora;
namespace fs = std::filesystem;

TEST(CliLabels, LinesChosenOnTheCommandLine)
{
    // The folder holds one valid enterprise, one depot "001" named 东区库 and one position under it;
    // the database is closed before any run.
    test::TestFolder folder;
    const auto enterprise = test::validEnterprise();
    const std::string code = enterprise.qyzzjgdm;
    records::saveEnterprise(folder.db(), enterprise);
    test::insertRow(folder.db(), "tz_kudian", {{"qyzzjgdm", code}, {"kdbm", "001"}, {"kdmc", "东区库"}});
    // The default label key is the enterprise code followed by the four codes given here: "001" +
    // "001" + "001" + "01" gives the "00100100101" expected in the first case.
    test::addPosition(folder.db(), code, "001", "001", "001", "01");
    folder.closeDb();
    test::TempDir out;
    const std::string dir = folder.dir().string();

    struct Case {
        const char* what;
        std::vector<std::string> lines; // --lines and its value, none for the default
        int status;
        std::vector<std::string> printed; // C10, C11, … ; the error's text when the run fails
    } cases[] = {
        {"the default", {}, 0, {code + "00100100101"}},
        {"names asked out of order", {"--lines", "position,depot"}, 0, {"东区库", "货位01"}},
        {"all five", {"--lines", "key,depot,warehouse,bay,position"}, 0,
         {code + "00100100101", "东区库", "", "", "货位01"}},
        {"an unknown line", {"--lines", "key,shelf"}, 1, {"未知的标签行“shelf”，可选：key,depot,warehouse,bay,position"}},
        {"an empty line", {"--lines", ""}, 1, {"未知的标签行“”"}},
    };
    // Each case writes to its own file, named after its description, so one case's output is never
    // read by another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path target = out.path() / (std::string(c.what) + ".xlsx");
        std::vector<std::string> args = {"--dir", dir, "labels", code, "--out", target.string()};
        args.insert(args.end(), c.lines.begin(), c.lines.end());
        const auto run = test::runInProcess(args);
        ASSERT_EQ(run.status, c.status) << run.err;
        // A refused run must name the problem on stderr, print nothing on stdout and leave no
        // workbook behind.
        if (c.status != 0) {
            EXPECT_NE(run.err.find(c.printed.front()), std::string::npos) << run.err;
            EXPECT_EQ(run.out, "");
            EXPECT_FALSE(fs::exists(target));
            continue;
        }
        const auto dump = test::WorkbookDump::read(target);
        // Lines fill column C from row 10 down. For "all five", C10 to C14 are expected, and the
        // warehouse and bay lines are read back as empty cells.
        for (std::size_t i = 0; i < c.printed.size(); ++i)
            EXPECT_EQ(dump.value("Sheet1", "C" + std::to_string(10 + i)), c.printed[i]) << "row " << 10 + i;
        // The cell just past the last expected line must be absent, so no line beyond those asked
        // for is printed; by default that is C11.
        EXPECT_FALSE(dump.present("Sheet1", "C" + std::to_string(10 + c.printed.size())));
    }
}
