// veltora-cli cipher takes only the key texts of the four coordinate columns.
#include "support/CliRun.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace veltora;

TEST(CipherCommand, TakesOnlyTheFourColumnKeys)
{
    test::TestFolder folder;
    // Every refusal ends with this list of the four accepted key texts. Only the prefix is
    // compared, so whatever follows the list is not checked.
    const std::string refusal = "，只能是 QMTX（仓房经度）、RNVK（仓房纬度）、HLPZ（油罐经度）或 BSEU（油罐纬度）";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string output;
    };
    // Key texts must match exactly: a lower-case key, an empty key or a trailing space is refused
    // with status 1.
    const std::vector<Case> cases = {
        {{"cipher", "encrypt", "QMTX", "12345678"}, 0, "E3EFCAF13A87E91A\n"},
        {{"cipher", "decrypt", "QMTX", "E3EFCAF13A87E91A"}, 0, "12345678\n"},
        {{"cipher", "encrypt", "ABCD", "12345678"}, 1, "veltora-cli: 未知的密钥文本“ABCD”" + refusal},
        {{"cipher", "decrypt", "qmtx", "E3EFCAF13A87E91A"}, 1, "veltora-cli: 未知的密钥文本“qmtx”" + refusal},
        {{"cipher", "encrypt", "", "1"}, 1, "veltora-cli: 未知的密钥文本“”" + refusal},
        {{"cipher", "decrypt", "QMTX ", "E3EFCAF13A87E91A"}, 1, "veltora-cli: 未知的密钥文本“QMTX ”" + refusal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[2]);
        // Runs the command inside the test process against the test folder's files.
        const auto run = test::runInProcess(folder.dir(), c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        // stdout and stderr are joined so that one expected text covers both results and refusals.
        // Only the first c.output.size() characters are compared.
        const std::string said = run.out + run.err;
        EXPECT_EQ(said.substr(0, c.output.size()), c.output);
    }
}
