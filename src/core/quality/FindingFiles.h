#pragma once
#include "quality/Finding.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

namespace veltora::quality {

// The columns of a findings file, in order: the stable ids of the rule,
// table and column, each followed by what the windows call it.
inline constexpr std::array<std::string_view, 11> kFindingColumns = {
    "规则",     "规则名称",       "级别", "表",       "记录", "企业代码",
    "库区编码", "仓房或油罐编码", "字段", "字段名称", "说明",
};

// The cells of one finding under kFindingColumns.
std::array<std::string, 11> findingCells(const Finding& finding);

// UTF-8 CSV with the header line, one line per finding in the order of the
// rules; written whole or not at all.
void writeFindingsCsv(const std::vector<Finding>& findings, const std::filesystem::path& target);
// The same as a workbook of one sheet.
void writeFindingsWorkbook(const std::vector<Finding>& findings, const std::filesystem::path& target);

} // namespace veltora::quality
