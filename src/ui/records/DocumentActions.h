#pragma once
#include <QString>

namespace veltora::db { class Database; }

namespace veltora::ui {

class BackgroundTask;
class Prompter;

// "生成二维码" of the enterprise list and editor: asks for the lines to print
// under each symbol (the key alone proposed) and for the file, writes the QR
// label sheet of the enterprise on `task` (symbols kept in temp/ of its
// program folder) with a progress dialog over the task's window, and reports
// the outcome. A failed run leaves no file behind. Nothing happens while
// `task` is running.
void makeLabelSheet(BackgroundTask& task, const QString& qyzzjgdm, Prompter& prompter);

// "打印汇总表" (enterprise list) and "打印汇总报表" (enterprise editor): asks
// for the file (proposing the name found through `db`, the window's
// connection) and writes the enterprise summary workbook on `task`.
void makeSummaryWorkbook(BackgroundTask& task, db::Database& db, const QString& qyzzjgdm, Prompter& prompter);

// The long date used in the proposed file names, e.g. "2026年3月5日".
QString longDate();

} // namespace veltora::ui
