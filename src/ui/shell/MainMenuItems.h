#pragma once

namespace veltora::ui {

// Tables 1–10 go under "基本情况汇总" (N19), tables 11–27 under "仓房(油罐)汇总" (N20).
inline constexpr int kBasicReportCount = 10;

} // namespace veltora::ui
