// labels and workbook: the QR label sheet and the enterprise summary workbook.
#include "Command.h"
#include "documents/Labels.h"
#include "documents/QrSymbol.h"
#include "documents/SummaryWorkbook.h"

#include <iostream>

namespace veltora::cli {

namespace {

struct DocumentOptions {
    std::string code;
    std::string out;
};

// The enterprise must exist; an empty code gets the windows' message.
void requireEnterprise(Context& context, const std::string& code)
{
    if (code.empty())
        throw UserError("企业信息为空，请先添加企业信息或选择已有企业！");
    // step() is false when no tz_qiye row has the code; the empty check runs first, so an empty
    // code never reaches the query.
    if (!context.database().prepare("SELECT 1 FROM tz_qiye WHERE qyzzjgdm = ?").bind(1, code).step())
        throw UserError("no enterprise has the code " + code);
}

// Adds the subcommand with a required QYZZJGDM positional and a required --out, both bound into
// the shared options the callback reads later.
CLI::App* documentCommand(CLI::App& app, const char* name, const char* description,
                          const std::shared_ptr<DocumentOptions>& options)
{
    auto* cmd = app.add_subcommand(name, description);
    cmd->add_option("QYZZJGDM", options->code, "organisation code of the enterprise")->required();
    cmd->add_option("--out", options->out, "the .xlsx file to write")->required();
    return cmd;
}

// A static Registration hands this setup lambda over when this file's globals are initialised.
const Registration labels([](CLI::App& app, Context& context) {
    auto options = std::make_shared<DocumentOptions>();
    auto* cmd = documentCommand(app, "labels", "write the QR label sheet of an enterprise's cargo positions and tanks",
                                options);
    cmd->callback([&context, options] {
        requireEnterprise(context, options->code);
        try {
            // The enterprise is checked before any file is written; writeLabelSheet gets the temp
            // folder under the program folder and returns the label count.
            const auto count = documents::writeLabelSheet(context.database(), options->code, context.appDir() / "temp",
                                                          options->out,
                                                          [](double share) { progressLine("labels", share); });
            std::cout << count << " labels written to " << options->out << "\n";
        } catch (const documents::QrEncodeError& e) {
            throw UserError(std::string("Encode Error: ") + e.what() + "\n二维码导出失败！");
        } catch (const std::runtime_error& e) {
            throw UserError(std::string(e.what()) + "\n二维码导出失败！");
        }
    });
});

const Registration workbook([](CLI::App& app, Context& context) {
    auto options = std::make_shared<DocumentOptions>();
    auto* cmd = documentCommand(app, "workbook", "write the summary workbook of an enterprise", options);
    cmd->callback([&context, options] {
        requireEnterprise(context, options->code);
        try {
            // writeSummaryWorkbook returns the number of depot sheets it wrote, and the success
            // line shows that number.
            const int depots = documents::writeSummaryWorkbook(context.database(), options->code, options->out,
                                                               [](double share) { progressLine("workbook", share); });
            std::cout << "summary workbook with " << depots << " depot sheet(s) written to " << options->out << "\n";
        } catch (const std::runtime_error& e) {
            throw UserError(std::string(e.what()) + "\n报表导出失败！");
        }
    });
});

} // namespace

} // namespace veltora::cli
