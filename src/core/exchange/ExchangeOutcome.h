#pragma once
#include "base/Failure.h"

#include <optional>
#include <string>

namespace veltora::exchange {

// How an exchange run ended, as the message box shows it.
enum class Severity {
    Information, // it did what was asked
    Warning,     // it refused or could not finish; nothing was changed
    Error,       // a file or a merge failed
};

// What an exchange run tells the user: a message with its severity and, for
// failures, the technical reason and the failure that ended the run, when one
// was thrown (its kind is the command line's exit status).
struct ExchangeOutcome {
    Severity severity = Severity::Information;
    std::string text;
    std::string detail;
    std::optional<Failure> cause = std::nullopt;

    // The kind of the failure: the cause's, or a refusal when the run ended
    // without one (nothing found, a missing photo).
    FailureKind kind() const { return cause ? cause->kind() : FailureKind::Refused; }

    bool failed() const { return severity != Severity::Information; }
    // "错误" for errors, "提示" otherwise.
    const char* title() const;
    // The message with the reason (or the skipped files) on further lines,
    // for message boxes and the terminal.
    std::string fullText() const { return detail.empty() ? text : text + "\n" + detail; }
};

} // namespace veltora::exchange
