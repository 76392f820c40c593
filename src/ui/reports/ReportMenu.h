#pragma once

class QMenu;
class QMenuBar;
class QWidget;

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class Prompter;

// Adds "统计报表" (N18) with "基本情况汇总" (N19: tables 1–10) and
// "仓房(油罐)汇总" (N20: tables 11–27) to `bar`. Each item (N111 … N2161,
// captions "1.单位性质情况表" …) sets reportTitle and opens its table's
// window, modal. Returns the N18 menu so the shell can add "代码对照汇总".
QMenu* addReportMenu(QMenuBar* bar, shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* owner);

} // namespace veltora::ui
