// check: the integrity check and the schema of the database.
#include "Commands.h"
#include "db/Schema.h"

namespace veltora::cli {

void addCheckCommand(CLI::App& app, Context& context)
{
    auto* cmd = app.add_subcommand("check", "run the integrity check and verify the schema");
    cmd->callback([&context] {
        // verifyDatabase collects every integrity and schema finding as a printable item, and only
        // an empty list counts as success.
        auto findings = db::verifyDatabase(context.database());
        if (findings.empty()) {
            context.out << "ok\n";
            return;
        }
        for (const auto& f : findings)
            context.err << f << "\n";
        // Findings go to err one per line, and the Corrupt failure carries only their count, so
        // two findings give a message with 2.
        throw Failure(FailureKind::Corrupt, "数据库有 " + std::to_string(findings.size()) + " 处问题。");
    });
}

} // namespace veltora::cli
