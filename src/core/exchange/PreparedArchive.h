#pragma once
#include "base/FileImage.h"
#include "base/WorkFolder.h"
#include "exchange/DatabaseMerge.h"
#include "exchange/ExchangeConfiguration.h"
#include "exchange/SpreadsheetImport.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace veltora::shell { struct RunContext; }

namespace veltora::exchange {

// A data file of an unpacked archive, read and checked, or why it cannot be
// merged (raised when the import reaches it, so the first file in name order
// to fail names the fault).
struct PreparedData {
    FileImage file;
    std::variant<std::monostate, CheckedDatabase, CheckedSpreadsheet> content;
    std::exception_ptr refusal;
};

// Everything of one upload archive that does not write the working
// database: its hash, its database copies and spreadsheets inflated in
// memory (or, when large, into a work folder of its own), read and checked,
// its photos unpacked into that work folder (made only when something goes
// there). What is left to the import is the
// history question, staging the photos and writing the rows.
struct PreparedArchive {
    std::filesystem::path archive;
    std::string hash;                  // empty when the archive could not be read
    std::exception_ptr failure;        // why it could not be read or unpacked
    std::unique_ptr<WorkFolder> work; // the photos and large data files; none when there are none
    std::vector<std::filesystem::path> photos;
    std::vector<std::string> skipped;  // "name：reason" for each photo left out
    std::vector<PreparedData> data;    // database copies and spreadsheets, in name order
    // The configuration read for this archive alone, when the caller had none;
    // the checked spreadsheets refer to it.
    std::unique_ptr<ExchangeConfiguration> configuration;

    std::size_t files() const { return photos.size() + data.size(); }
};

// Prepares an upload archive; never throws (faults are kept in the result).
// `configuration`, when given, must outlive the result; without it
// template/configuration.xlsx is read when the archive carries data. Reads
// nothing of the working database, so several archives may be prepared at
// once on threads of their own.
PreparedArchive prepareArchive(const shell::RunContext& run, const std::filesystem::path& archive,
                               const ExchangeConfiguration* configuration);

} // namespace veltora::exchange
