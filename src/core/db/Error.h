#pragma once
#include <stdexcept>
#include <string>

namespace veltora::db {

// An error raised by the database engine; what() carries SQLite's own message.
class Error : public std::runtime_error {
public:
    Error(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

} // namespace veltora::db
