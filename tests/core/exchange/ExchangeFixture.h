#pragma once
#include "db/Database.h"
#include "exchange/ExchangeConfiguration.h"
#include "shell/RunContext.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace veltora::test {

// A program folder with its own conf.ini values and Run context.
class ExchangeFolder : public TestFolder {
public:
    // version 1 = summary edition.
    explicit ExchangeFolder(int version = 0, int recordcount = 3000, const std::string& extraIni = {});
    shell::RunContext& run() { return run_; }

private:
    shell::RunContext run_;
};

// Adds an enterprise with `depots` depots, each with one warehouse, bay,
// `positions` cargo positions and one tank. Values come from the column
// kinds: Chinese texts, empty texts, NULL and non-NULL numbers and dates,
// leading-zero codes; every item has a reason for its missing photo.
void addEnterprise(db::Database& db, const std::string& code, int depots = 1, int positions = 2,
                   const std::string& county = "110101");

// Every survey row (merge columns and sbbs) as typed text, by table and
// key; only the rows of `enterprises` when given.
std::vector<std::string> surveyRows(db::Database& db, const std::vector<std::string>& enterprises = {});

// The files below a folder with their sizes, and the survey rows: what a
// refused import must leave exactly as it was.
std::vector<std::string> folderState(TestFolder& folder);

// Writes a configuration workbook (table list and column sheets) for tests
// that edit the delivered one.
void writeConfiguration(const exchange::ExchangeConfiguration& config, const std::filesystem::path& target);

// What a sender's archive carries: the bytes of its database copy holding
// `codes` (each as addEnterprise makes it, with `depots` and `positions`),
// and of its upload spreadsheet of one enterprise (one depot, two cargo
// positions), each after `edit` ran on the sender's database.
std::string databaseCopyBytes(const std::vector<std::string>& codes, const std::string& edit = {}, int depots = 1,
                              int positions = 2);
std::string uploadSpreadsheetBytes(const std::string& code, const std::string& edit = {});

// A real JPEG of a few pixels (the fixture photos/no_exif.jpg) followed by
// `tail`, so that photos can differ; the codec reads its header.
std::string smallJpeg(const std::string& tail = {});

// Writes a zip with the given entries (name → bytes).
void writeZip(const std::filesystem::path& target, const std::vector<std::pair<std::string, std::string>>& entries);

// The bytes of a crafted workbook: each sheet (name, <sheetData> rows) in
// turn, and a shared-strings table holding `shared` when it is not empty.
// `scratch` is a folder to build it in.
using CraftedSheets = std::vector<std::pair<std::string, std::string>>;
std::string craftedWorkbook(const CraftedSheets& sheets, const std::vector<std::string>& shared,
                            const std::filesystem::path& scratch);


} // namespace veltora::test
