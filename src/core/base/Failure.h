#pragma once
#include <exception>
#include <stdexcept>
#include <string>

namespace veltora {

// What kind of failure reached the user; the window and the command line
// decide how to show it (and the command line its exit status) from this alone.
enum class FailureKind {
    Refused,  // the input is not acceptable (a file, a field, an argument)
    Conflict, // the input collides with stored data
    Busy,     // another program holds the database or the file
    DiskFull, // no room left on the disk
    ReadOnly, // the folder or file cannot be written
    Corrupt,  // a file is damaged or not what it claims to be
    Internal, // anything else: a fault of the program or the system
};

// The one error type of the core. what() is the message in the system's own
// words, fit for a message box; detail() is the technical reason for a log line.
class Failure : public std::runtime_error {
public:
    Failure(FailureKind kind, const std::string& message, std::string detail = {});
    FailureKind kind() const { return kind_; }
    const std::string& detail() const { return detail_; }

private:
    FailureKind kind_;
    std::string detail_;
};

// The general message of a kind ("磁盘空间不足……"), used where nothing more
// specific is known.
const char* generalMessage(FailureKind kind);

// A failure for an operating-system error number (errno or std::error_code
// value): a full disk, a read-only or forbidden place, a missing file.
// `what` names the file or folder in the message.
Failure systemFailure(int error, const std::string& what, const std::string& detail = {});

// A fault of the program or of its own installed files: the general message,
// with the technical reason as the detail.
Failure internalFailure(const std::string& detail);

// The failure of whatever was thrown: a Failure as it is, a file system error
// by its errno, anything else as an internal failure with its text as the
// detail. The one conversion of an exception for every caller that reports
// or classifies one (the command line, the windows, long operations).
Failure failureOf(const std::exception_ptr& thrown);

} // namespace veltora
