#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace veltora::db { class Database; }

namespace veltora::documents {

// The enterprise name (qymc), or "" when no enterprise has the code.
std::string enterpriseName(db::Database& db, const std::string& qyzzjgdm);

// Writes the enterprise summary workbook to `target` (.xlsx): the enterprise
// sheet, one sheet per depot in kdbm order (or the unfilled depot sheet when
// there is none), the cargo position and tank list, the warehouse list and
// the tank list. The file appears only when complete. Throws a
// refusing Failure when no enterprise has the code, a Failure of its kind
// for other failures. Returns the number of depots.
int writeSummaryWorkbook(db::Database& db, const std::string& qyzzjgdm, const std::filesystem::path& target,
                         const std::function<void(double)>& progress = {});

} // namespace veltora::documents
