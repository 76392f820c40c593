#pragma once
#include "base/Failure.h"

#include <string>

namespace veltora::exchange {

// How an exchange run ended, as the message box shows it.
enum class Severity {
    Information, // it did what was asked
    Warning,     // it refused or could not finish; nothing was changed
    Error,       // a file or a merge failed
};

// What an exchange run tells the user: a message with its severity and, for
// failures, the technical reason and the kind of failure (the command line's
// exit status).
struct ExchangeOutcome {
    Severity severity = Severity::Information;
    std::string text;
    std::string detail;
    FailureKind kind = FailureKind::Refused;

    bool failed() const { return severity != Severity::Information; }
    // "错误" for errors, "提示" otherwise.
    const char* title() const;
    // The message with the reason (or the skipped files) on further lines,
    // for message boxes and the terminal.
    std::string fullText() const { return detail.empty() ? text : text + "\n" + detail; }
};

} // namespace veltora::exchange
