// labels: the QR label sheet of an enterprise's cargo positions and tanks.
#include "Commands.h"
#include "EnterpriseDocument.h"
#include "documents/Labels.h"

namespace veltora::cli {

namespace {

// A --lines item that names no line.
CLI::Validator knownLabelLine()
{
    // The validator runs once for each comma-separated --lines item: an empty returned string
    // accepts the item, and any other string becomes CLI11's error message, which also lists the
    // valid line names.
    return CLI::Validator(
        [](std::string& name) -> std::string {
            if (documents::labelLineNamed(name))
                return {};
            return "未知的标签行“" + name + "”，可选：" + documents::labelLineNames();
        },
        "LINE");
}

} // namespace

void addLabelsCommand(CLI::App& app, Context& context)
{
    auto document = std::make_shared<EnterpriseDocument>();
    // Held in shared pointers so that the option binding and the callback outlive this function.
    // The default is the single line "key", used when --lines is absent.
    auto lines = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"key"});
    auto* cmd = addEnterpriseDocumentCommand(
        app, "labels", "write the QR label sheet of an enterprise's cargo positions and tanks", document);
    cmd->add_option("--lines", *lines,
                    "what each label prints under its symbol, comma-separated, printed in this order: "
                    "key,depot,warehouse,bay,position (warehouse: the tank's name for a tank; default key)")
        ->delimiter(',')
        ->check(knownLabelLine());
    cmd->callback([&context, document, lines] {
        requireEnterprise(context, document->code);
        documents::LabelLines printed;
        for (const auto& name : *lines)
            printed.push_back(*documents::labelLineNamed(name));
        try {
            const auto count = documents::writeLabelSheet(context.database(), document->code,
                                                          context.appDir() / "temp", document->out,
                                                          context.progress("labels"), printed);
            context.out << count << " labels written to " << document->out << "\n";
        } catch (const Failure& e) {
            // Rethrows with the same kind and detail, so the exit status and the detail line stay
            // the same; only the message gains a fixed second line.
            throw Failure(e.kind(), std::string(e.what()) + "\n二维码导出失败！", e.detail());
        }
    });
}

} // namespace veltora::cli
