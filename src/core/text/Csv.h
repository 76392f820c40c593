#pragma once
#include "base/AtomicFile.h"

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

// The UTF-8 byte-order mark that opens every CSV file written for people.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// A CSV file written for people, in the one form all of them share: UTF-8
// opened by the byte-order mark (without it a spreadsheet program on a
// Chinese Windows desktop takes the file for the local code page, GBK),
// fields quoted by csvField, lines ended by CRLF. Lines go to the file in
// blocks as they are added; the file appears whole on commit() and not at
// all without it (AtomicFile). Failures throw veltora::Failure.
class CsvFile {
public:
    explicit CsvFile(const std::filesystem::path& target);

    // Appends a field to the current line.
    void field(std::string_view value);
    // Ends the current line.
    void endLine();
    // A whole line of fields.
    template <class Fields>
    void line(const Fields& fields)
    {
        for (const auto& f : fields)
            field(f);
        endLine();
    }

    void commit();

private:
    AtomicFile out_;
    std::string pending_;
    bool lineStarted_ = false;
};

} // namespace veltora::text
