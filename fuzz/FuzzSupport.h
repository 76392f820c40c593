#pragma once
#include "db/Database.h"
#include "exchange/ExchangeConfiguration.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// What the fuzz targets share: a scratch folder for readers that take a file,
// the delivered files of this build (found as the program finds them), and
// databases to write into.
namespace veltora::fuzz {

// The input as text.
inline std::string_view textOf(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process under the temporary folder, made on first use and
// removed when the process ends normally.
const std::filesystem::path& scratchFolder();

// Writes the input to `name` in the scratch folder; returns its path.
std::filesystem::path scratchFile(const std::string& name, std::string_view bytes);

// The delivered exchange configuration, read once.
const exchange::ExchangeConfiguration& deliveredConfiguration();

// A copy of the delivered blank database in memory.
db::Database blankDatabaseInMemory();

// Adds an enterprise with one depot, warehouse, bay, tank and two cargo
// positions, its values valid for an exchange.
void addSampleEnterprise(db::Database& db, const std::string& code);

// The blank database in memory with the sample enterprise 91000001X.
db::Database surveyWithOneEnterprise();

} // namespace veltora::fuzz
