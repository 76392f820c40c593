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
#include <type_traits>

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

    // The share of the work the rows take while they are added; compressing
    // them when the workbook is written takes the rest.
    static constexpr double kRowsShare = 0.4;

    CodeComparisonWorkbook(const std::filesystem::path& file, std::string title, std::string summaryUnitCaption,
                           int sheetRows = kSheetRows);
    void add(const CodeComparisonRow& row);
    // `progress` (0..1) follows the writing of the workbook.
    std::size_t commit(const std::function<void(double)>& progress = {});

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
// `progress` reaches 1 when the file is complete; an exception it throws
// stops the writing and leaves no file.
template <typename Out>
std::size_t writeCodeComparison(db::Database& db, const CodeComparisonFilter& filter, Out& out,
                                const std::function<void(double)>& progress = {})
{
    constexpr bool closeTakesLong = std::is_same_v<Out, CodeComparisonWorkbook>;
    const double rowsShare = closeTakesLong ? CodeComparisonWorkbook::kRowsShare : 1.0;
    std::function<void(double)> rowsProgress;
    if (progress)
        rowsProgress = [&](double share) { progress(share * rowsShare); };
    forEachCodeComparisonRow(
        db, filter,
        [&out](const CodeComparisonRow& row) {
            out.add(row);
            return true;
        },
        {}, rowsProgress);
    if constexpr (closeTakesLong) {
        if (progress)
            return out.commit([&](double share) { progress(rowsShare + share * (1 - rowsShare)); });
    }
    return out.commit();
}

// Streams the rows of a filter into a CSV file; memory stays that of one
// block of lines however many rows there are. Returns the number of rows.
std::size_t writeCodeComparisonCsv(db::Database& db, const CodeComparisonFilter& filter,
                                   const std::filesystem::path& file,
                                   const std::function<void(double)>& progress = {});

} // namespace veltora::reports
