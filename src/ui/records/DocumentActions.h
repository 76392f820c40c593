#pragma once
#include <QString>

#include <filesystem>

class QWidget;

namespace veltora::db { class Database; }

namespace veltora::ui {

class Prompter;

// "生成二维码" of the enterprise list and editor: asks for the file, writes
// the QR label sheet of the enterprise (symbols kept in temp/) and reports
// the outcome. A failed run leaves no file behind.
void makeLabelSheet(QWidget* parent, db::Database& db, const std::filesystem::path& appDir,
                    const QString& qyzzjgdm, Prompter& prompter);

// "打印汇总表" (enterprise list) and "打印汇总报表" (enterprise editor): asks
// for the file and writes the enterprise summary workbook.
void makeSummaryWorkbook(QWidget* parent, db::Database& db, const QString& qyzzjgdm, Prompter& prompter);

// The long date used in the proposed file names, e.g. "2026年3月5日".
QString longDate();

} // namespace veltora::ui
