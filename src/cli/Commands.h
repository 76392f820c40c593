#pragma once
#include "Context.h"
#include "base/Failure.h"

#include <CLI/CLI.hpp>

namespace veltora::cli {

// Each command adds its subcommand to the application and wires its callback
// to `context`; run() holds the list of them, in the order --help shows.
void addInitCommand(CLI::App& app, Context& context);
void addSampleCommand(CLI::App& app, Context& context);
void addCheckCommand(CLI::App& app, Context& context);
void addPhotoCommand(CLI::App& app, Context& context);
void addCipherCommand(CLI::App& app, Context& context);
void addExportCommand(CLI::App& app, Context& context);
void addImportCommand(CLI::App& app, Context& context);
void addReportCommand(CLI::App& app, Context& context);
void addQualityCommand(CLI::App& app, Context& context);
void addLabelsCommand(CLI::App& app, Context& context);
void addWorkbookCommand(CLI::App& app, Context& context);
void addUserCommand(CLI::App& app, Context& context);
void addScopeCommand(CLI::App& app, Context& context);
void addBackupCommand(CLI::App& app, Context& context);
void addRestoreCommand(CLI::App& app, Context& context);
void addClearCommand(CLI::App& app, Context& context);
#ifdef VELTORA_CLI_MAP
void addMapCommand(CLI::App& app, Context& context);
#endif

} // namespace veltora::cli
