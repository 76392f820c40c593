// Feeds arbitrary bytes to the xlsx reader as a workbook held in memory and
// reads every sheet it lists. XlsxError is the expected answer to a bad or
// oversized workbook.
#include "sheets/XlsxReader.h"

#include <cstddef>
#include <cstdint>

using namespace veltora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FileImage image{"fuzz.xlsx", std::string(reinterpret_cast<const char*>(data), size), {}};
    // Bounds small enough that a run stays short, large enough to pass the seeds.
    const sheets::WorkbookLimits limits{1u << 20, 20000};
    try {
        const sheets::XlsxReader reader(image, limits);
        const auto names = reader.sheetNames();
        for (std::size_t i = 0; i < names.size(); ++i) {
            try {
                const auto sheet = reader.sheetAt(i, {2000, 64});
                for (const auto& row : sheet.rows)
                    for (const auto& cell : row.cells)
                        if (sheet.cell(row.number, cell.column) != cell.text)
                            std::abort(); // a cell reads back as listed
            } catch (const sheets::XlsxError&) {
            }
        }
        reader.sheet(names.front(), {2000, 64});
    } catch (const sheets::XlsxError&) {
    }
    return 0;
}
