#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace veltora::text {

// Parses RFC 4180 text: comma-separated fields, double quotes around fields
// that hold commas, quotes or line breaks, "" for a quote inside them.
std::vector<std::vector<std::string>> parseCsv(std::string_view text);

// Reads a UTF-8 CSV file; throws std::runtime_error when it cannot be read.
std::vector<std::vector<std::string>> readCsvFile(const std::filesystem::path& file);

// Quotes one field for CSV output when it needs quoting (a comma, quote or line
// break in it, or a byte-order mark at its start).
std::string csvField(std::string_view value);

// The same, appended to `out` (no string of its own for a long list's cells).
void appendCsvField(std::string& out, std::string_view value);

} // namespace veltora::text
