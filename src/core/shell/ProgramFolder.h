#pragma once
#include <filesystem>
#include <optional>

namespace veltora::shell {

// The folder of the files shipped with the program (blank database, default
// conf.ini, templates, help pages): $VELTORA_SHARE, else ../share/veltora
// beside the running executable.
std::filesystem::path deliveredDir();

// The folder of the running executable.
std::filesystem::path executableDir();

// The program folder: `explicitDir` (--dir), else $VELTORA_HOME, else the
// executable's folder when it holds ccdata.mdb, else $XDG_DATA_HOME/veltora
// (~/.local/share/veltora).
std::filesystem::path resolveAppDir(const std::optional<std::filesystem::path>& explicitDir);

// Makes `appDir` a working program folder: creates it and upload/images/ and
// temp/, and, when it holds no ccdata.mdb yet, copies in the blank database,
// the default conf.ini (kept when present), template/ and doc/ from
// `delivered`. Returns true when a new database was put in place.
bool initialiseAppDir(const std::filesystem::path& appDir, const std::filesystem::path& delivered);

} // namespace veltora::shell
