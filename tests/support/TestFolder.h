#pragma once
#include "db/Database.h"

#include <filesystem>
#include <memory>
#include <string>

namespace veltora::test {

// A fresh program folder in a temporary directory, initialised from the
// delivered files of this build and removed afterwards.
class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path databaseFile() const { return dir_ / "ccdata.mdb"; }
    // The working database, opened as the program opens it (holding the
    // folder's shared lock until closeDb() or the end of the test).
    db::Database& db();
    void closeDb() { db_.reset(); }

    static std::filesystem::path deliveredDir();
    static std::filesystem::path fixtures();

private:
    std::filesystem::path dir_;
    std::unique_ptr<db::Database> db_;
};

// All bytes of a file ("" when it is missing).
std::string bytesOf(const std::filesystem::path& file);

// A unique empty temporary directory, removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace veltora::test
