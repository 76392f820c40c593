// labels: the QR label sheet of an enterprise's cargo positions and tanks.
#include "Commands.h"
#include "EnterpriseDocument.h"
#include "documents/Labels.h"

namespace veltora::cli {

void addLabelsCommand(CLI::App& app, Context& context)
{
    auto document = std::make_shared<EnterpriseDocument>();
    auto* cmd = addEnterpriseDocumentCommand(
        app, "labels", "write the QR label sheet of an enterprise's cargo positions and tanks", document);
    cmd->callback([&context, document] {
        requireEnterprise(context, document->code);
        try {
            const auto count = documents::writeLabelSheet(context.database(), document->code,
                                                          context.appDir() / "temp", document->out,
                                                          context.progress("labels"));
            context.out << count << " labels written to " << document->out << "\n";
        } catch (const Failure& e) {
            throw Failure(e.kind(), std::string(e.what()) + "\n二维码导出失败！", e.detail());
        }
    });
}

} // namespace veltora::cli
