#pragma once

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class Prompter;
class TMainForm;

// Opens the windows of the other subsystems (record lists, summary tables,
// code comparison, data checks, upload and import) when the main window's menu asks for them.
void connectWindowRoutes(TMainForm& main, shell::RunContext& run, db::Database& db, Prompter& prompter);

} // namespace veltora::ui
