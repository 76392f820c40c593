/*
 * Reads and writes CSV text. parseCsv walks the text once, switching between inside and outside
 * quotes as it builds fields and rows. appendCsvField quotes fields on output. CsvFile collects
 * quoted lines behind a byte-order mark and hands them to an AtomicFile in blocks.
 */
#include "text/Csv.h"
#include "base/Failure.h"

#include <cerrno>
#include <fstream>
#include <sstream>

namespace veltora::text {

std::vector<std::vector<std::string>> parseCsv(std::string_view text)
{
    if (text.starts_with(kUtf8Mark))
        text.remove_prefix(kUtf8Mark.size());
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    bool any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // This is set for any unquoted byte, an opening quote included, so a line holding just ""
        // still yields one row with an empty field.
        any = true;
        if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
        } else if (c == '\n' || c == '\r') {
            // CRLF counts as one break, and a lone CR or LF also ends a line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            row.push_back(std::move(field));
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
            any = false;
        } else {
            field += c;
        }
    }
    // Text ending in a line break adds no trailing empty row, and empty text yields no rows.
    if (any || !field.empty() || !row.empty()) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::vector<std::string>> readCsvFile(const std::filesystem::path& file)
{
    // Binary mode hands CR bytes to the parser unchanged.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw systemFailure(errno, "“" + file.string() + "”", "cannot read " + file.string());
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return parseCsv(buffer.str());
}

void appendCsvField(std::string& out, std::string_view value)
{
    // A field that starts with the byte-order mark is quoted, so that a reader
    // never takes the mark for the one that may open the file.
    if (value.find_first_of(",\"\r\n") == std::string_view::npos && !value.starts_with(kUtf8Mark)) {
        out.append(value);
        return;
    }
    out += '"';
    for (char c : value) {
        // A quote is doubled, so a"b is written as "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

std::string csvField(std::string_view value)
{
    std::string out;
    appendCsvField(out, value);
    return out;
}

// Seeding the buffer with the mark puts it at the very start of the file.
CsvFile::CsvFile(const std::filesystem::path& target) : out_(target) { pending_ = kUtf8Mark; }

void CsvFile::field(std::string_view value)
{
    if (lineStarted_)
        pending_ += ',';
    appendCsvField(pending_, value);
    lineStarted_ = true;
}

void CsvFile::endLine()
{
    pending_ += "\r\n";
    lineStarted_ = false;
    // The buffer is flushed only at line ends, once 65536 bytes (1 << 16) are pending, which keeps
    // memory bounded during long exports.
    if (pending_.size() >= 1 << 16) {
        out_.write(pending_);
        pending_.clear();
    }
}

void CsvFile::commit()
{
    out_.write(pending_);
    pending_.clear();
    out_.commit();
}

} // namespace veltora::text
