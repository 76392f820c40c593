/*
 * Tests how the program folder is chosen and how it is filled from the delivered files.
 * resolveAppDir prefers an explicit path, then VELTORA_HOME, then XDG_DATA_HOME with "veltora"
 * appended. initialiseAppDir returns true when it sets up a new folder and false when the folder
 * already exists, and it throws std::runtime_error when the delivered files are missing.
 */
#include "shell/ProgramFolder.h"
#include "support/TestFolder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace veltora;

TEST(ProgramFolder, ExplicitDirWinsOverTheEnvironment)
{
    test::TempDir dir;
    // The last argument 1 makes setenv overwrite any value already set. Each variable is unset
    // again before the test ends.
    setenv("VELTORA_HOME", (dir.path() / "home").c_str(), 1);
    EXPECT_EQ(shell::resolveAppDir(dir.path() / "explicit"), dir.path() / "explicit");
    EXPECT_EQ(shell::resolveAppDir(std::nullopt), dir.path() / "home");
    unsetenv("VELTORA_HOME");
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    EXPECT_EQ(shell::resolveAppDir(std::nullopt), dir.path() / "veltora");
    unsetenv("XDG_DATA_HOME");
}

TEST(ProgramFolder, InitialisesANewFolderAndKeepsAnExistingOne)
{
    test::TempDir dir;
    const fs::path app = dir.path() / "app";
    EXPECT_TRUE(shell::initialiseAppDir(app, test::TestFolder::deliveredDir()));
    for (const char* p : {"ccdata.mdb", "conf.ini", "doc/ccdata_blank.mdb", "upload/images", "temp", "template"})
        EXPECT_TRUE(fs::exists(app / p)) << p;
    std::ofstream(app / "conf.ini") << "[sys]\nversion=1\n";
    // conf.ini is rewritten and temp is removed. Initialising again must then put temp back while
    // leaving the user's conf.ini as it is.
    fs::remove(app / "temp");
    EXPECT_FALSE(shell::initialiseAppDir(app, test::TestFolder::deliveredDir()));
    EXPECT_TRUE(fs::exists(app / "temp"));
    std::ifstream in(app / "conf.ini");
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "[sys]");
}

TEST(ProgramFolder, MissingDeliveredFilesAreReported)
{
    test::TempDir dir;
    // Failing on the missing source leaves no database copied into the new folder.
    EXPECT_THROW(shell::initialiseAppDir(dir.path() / "app", dir.path() / "nothing"), std::runtime_error);
    EXPECT_FALSE(fs::exists(dir.path() / "app" / "ccdata.mdb"));
}
