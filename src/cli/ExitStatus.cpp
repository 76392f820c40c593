/*
 * Gives each FailureKind its own exit status, 1 to 6 in switch order; Internal leaves the switch
 * and shares 7 with any value no case names.
 */
#include "ExitStatus.h"

namespace veltora::cli {

int exitStatus(FailureKind kind)
{
    switch (kind) {
    case FailureKind::Refused:
        return 1;
    case FailureKind::Conflict:
        return 2;
    case FailureKind::Busy:
        return 3;
    case FailureKind::DiskFull:
        return 4;
    case FailureKind::ReadOnly:
        return 5;
    case FailureKind::Corrupt:
        return 6;
    case FailureKind::Internal:
        break;
    }
    return 7;
}

} // namespace veltora::cli
