#pragma once
#include "search/SearchCondition.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <string>

class QWidget;

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class Prompter;
class TQIYEForm;

// Answers the enterprise list's (and, through it, the enterprise editor's)
// "生成二维码" and "打印汇总表" / "打印汇总报表" with the label sheet and the
// summary workbook of the enterprise named.
void connectEnterpriseDocuments(TQIYEForm& list, db::Database& db, const shell::RunContext& run, Prompter& prompter);

// "自定义查询": opens the search window for `table` ("tz_qiye" or "tz_kudian")
// over `list` without blocking; when the user applies a condition, `apply`
// receives it with the text the window showed.
using ApplyCondition = std::function<void(const search::SqlCondition& condition, const QString& text)>;
void openSearchWindow(QWidget* list, const std::filesystem::path& appDir, const std::string& table,
                      Prompter& prompter, ApplyCondition apply);

} // namespace veltora::ui
