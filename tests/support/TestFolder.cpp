/*
 * Creates and removes randomly named temporary folders. A TestFolder is also initialised as a
 * program folder from the build's delivered files and opens its working database on first use.
 */
#include "support/TestFolder.h"

#include <fstream>
#include <sstream>
#include "shell/ProgramFolder.h"
#include "shell/WorkingDatabase.h"

#include <cstdlib>
#include <random>

namespace fs = std::filesystem;

namespace veltora::test {

namespace {

fs::path uniqueTempPath()
{
    std::random_device rd;
    for (;;) {
        fs::path p = fs::temp_directory_path() / ("veltora-test-" + std::to_string(rd()));
        if (fs::create_directory(p))
            return p;
    }
}

} // namespace

TempDir::TempDir() : path_(uniqueTempPath()) {}

TempDir::~TempDir()
{
    std::error_code ec;
    fs::remove_all(path_, ec);
}

fs::path TestFolder::deliveredDir() { return VELTORA_TEST_SHARE_DIR; }

fs::path TestFolder::fixtures() { return VELTORA_TEST_FIXTURES; }

TestFolder::TestFolder() : dir_(uniqueTempPath()) { shell::initialiseAppDir(dir_, deliveredDir()); }

TestFolder::~TestFolder()
{
    // Closes the database before the folder is removed, so its lock and file handles are gone
    // first.
    db_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

db::Database& TestFolder::db()
{
    if (!db_)
        db_ = std::make_unique<db::Database>(shell::openWorkingDatabase(dir_));
    return *db_;
}

std::string bytesOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    // A missing file gives an empty string: nothing is read, so nothing is appended.
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace veltora::test
