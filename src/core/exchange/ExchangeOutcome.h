#pragma once
#include "base/Failure.h"

#include <string>

namespace veltora::exchange {

// What an exchange run tells the user: a message with its title, whether it
// reports a failure, and for failures the technical reason and the kind.
struct ExchangeOutcome {
    bool failed = false;
    std::string title;
    std::string text;
    std::string detail;
    FailureKind kind = FailureKind::Refused;

    // The message with the reason on a second line, for message boxes and the terminal.
    std::string fullText() const { return detail.empty() ? text : text + "\n" + detail; }
};

} // namespace veltora::exchange
