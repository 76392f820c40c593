#pragma once
namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class Prompter;
class TQIYEForm;

// Answers the enterprise list's (and, through it, the enterprise editor's)
// "生成二维码" and "打印汇总表" / "打印汇总报表" with the label sheet and the
// summary workbook of the enterprise named.
void connectEnterpriseDocuments(TQIYEForm& list, db::Database& db, const shell::RunContext& run, Prompter& prompter);

} // namespace veltora::ui
