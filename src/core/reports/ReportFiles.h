#pragma once
#include "reports/ReportGrid.h"

#include <filesystem>

namespace veltora::reports {

// Writes the table as a workbook generated whole from its definition: the
// table number, the title, the summary-unit line in row 3 column A with the
// unit text at the right, the heading rows with their merges, then from the
// 总计 row on the body as the grid shows it (numbers as numbers, with the
// definition's number format where the text is not "0"), thin cell borders,
// 宋体 at the definition's size, row height 27, a heavier line under the last
// row and the signature footer two rows below; the heading rows repeat on
// every printed page. The file is replaced whole or
// not at all; throws a Failure when it cannot be written.
void writeReportWorkbook(const ReportGrid& grid, const std::filesystem::path& target);

// Writes the body rows (总计, then every result row) as UTF-8 CSV (RFC 4180),
// every cell as the grid shows it; written under a temporary name, then renamed.
void writeReportCsv(const ReportGrid& grid, const std::filesystem::path& target);

// "汇总人：", 44 blanks, "审核人：", 46 blanks, "日期：", 26 blanks.
std::string reportFooter();

} // namespace veltora::reports
