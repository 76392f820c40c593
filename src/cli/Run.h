#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace veltora::cli {

// Runs veltora-cli with `args` (the words after the program name), reading
// from `in` and writing to `out` and `err`; returns the exit status (see
// ExitStatus.h). Nothing is thrown: a failure is written to `err` as its
// message and, on a second line, its technical detail.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace veltora::cli
