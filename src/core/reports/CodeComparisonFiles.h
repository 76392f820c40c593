#pragma once
#include "reports/CodeComparison.h"
#include "reports/CodeComparisonWalk.h"
#include "sheets/XlsxWriter.h"
#include "text/Csv.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace veltora::reports {

// The list as CSV (text::CsvFile): the headings, then one line a row with its serial
// number and trimmed cells, written out in blocks as rows are added; the
// file appears only on commit(), which returns the number of rows.
class CodeComparisonCsv {
public:
    explicit CodeComparisonCsv(const std::filesystem::path& file);
    void add(const CodeComparisonRow& row);
    std::size_t commit();

private:
    text::CsvFile out_;
    std::size_t rows_ = 0;
};

// The list as a workbook: title, summary unit line, headings, then one line
// a row (text cells, so codes keep their leading zeros). Rows go to the file
// as they are added, so memory stays that of a row however long the list;
// a list longer than a sheet's rows goes on in further sheets with the same
// heading rows. The file appears only on commit(), which returns the number
// of rows.
class CodeComparisonWorkbook {
public:
    // Body rows a sheet holds below its four heading rows, at most.
    static constexpr int kSheetRows = 1048576 - 4;

    CodeComparisonWorkbook(const std::filesystem::path& file, std::string title, std::string summaryUnitCaption,
                           int sheetRows = kSheetRows);
    void add(const CodeComparisonRow& row);
    std::size_t commit();

private:
    void startSheet();
    void write(const CodeComparisonRow& row, bool last);

    sheets::XlsxWriter book_;
    std::string title_, unit_;
    sheets::XlsxWriter::Style line_, lastLine_;
    int sheetRows_;
    int sheet_ = -1;
    int rowsInSheet_ = 0;
    std::size_t rows_ = 0;
    std::optional<CodeComparisonRow> held_; // the newest row: the very last one is drawn closed
    std::string cell_, copy_;
};

// Streams the rows of a filter into `out` (a CodeComparisonCsv or
// CodeComparisonWorkbook) and commits it. Returns the number of rows.
template <typename Out>
std::size_t writeCodeComparison(db::Database& db, const CodeComparisonFilter& filter, Out& out,
                                const std::function<void(double)>& progress = {})
{
    forEachCodeComparisonRow(
        db, filter,
        [&out](const CodeComparisonRow& row) {
            out.add(row);
            return true;
        },
        {}, progress);
    return out.commit();
}

// Streams the rows of a filter into a CSV file; memory stays that of one
// block of lines however many rows there are. Returns the number of rows.
std::size_t writeCodeComparisonCsv(db::Database& db, const CodeComparisonFilter& filter,
                                   const std::filesystem::path& file,
                                   const std::function<void(double)>& progress = {});

} // namespace veltora::reports
