// Feeds arbitrary bytes to the CSV reader of the delivered data files and the
// data-check rules. Any text parses; writing the rows back with the CSV
// writer and reading them again gives the same rows.
#include "FuzzSupport.h"
#include "text/Csv.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace veltora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto rows = text::parseCsv(fuzz::textOf(data, size));
    std::string written;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                written += ',';
            text::appendCsvField(written, row[i]);
        }
        written += '\n';
    }
    if (text::parseCsv(written) != rows)
        std::abort();
    return 0;
}
