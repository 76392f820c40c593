#pragma once
#include <functional>

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class Prompter;
class TKdEditForm;

// Answers the depot editor's "仓房维护" and "油罐维护" by opening the warehouse
// or tank list of its depot as a window-modal child. While a list is open,
// every warehouse or tank save and delete reloads the derived totals of the
// depot editor and of the enterprise editor above it; so does closing it.
// `changed`, when given, is called at the same times.
void openDepotChildListsOnRequest(TKdEditForm* depotEditor, shell::RunContext& ctx, db::Database& db,
                                  Prompter& prompter, const std::function<void()>& changed = {});

} // namespace veltora::ui
