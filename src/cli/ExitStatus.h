#pragma once
#include "base/Failure.h"

namespace veltora::cli {

// The exit status of a command that failed with `kind` (the table in README.md):
// 1 refused input or usage, 2 conflict, 3 busy, 4 disk full, 5 read-only,
// 6 corrupt, 7 internal. Success is 0.
int exitStatus(FailureKind kind);

} // namespace veltora::cli
