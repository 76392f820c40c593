#pragma once
#include "Context.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <string>

namespace veltora::cli {

// The arguments of a command that writes a document of one enterprise.
struct EnterpriseDocument {
    std::string code;
    std::string out;
};

// Adds the subcommand `name` taking QYZZJGDM and --out FILE into `document`.
CLI::App* addEnterpriseDocumentCommand(CLI::App& app, const char* name, const char* description,
                                       const std::shared_ptr<EnterpriseDocument>& document);

// Refuses an empty code (with the windows' message) and a code no stored enterprise has.
void requireEnterprise(Context& context, const std::string& code);

} // namespace veltora::cli
