/*
 * Helpers for commands that write one enterprise's document. The setup binds QYZZJGDM and a
 * required --out into the shared EnterpriseDocument. requireEnterprise, run before writing,
 * refuses an empty code and then any code without a tz_qiye row, both as Refused failures, which
 * give exit status 1.
 */
#include "EnterpriseDocument.h"
#include "base/Failure.h"

namespace veltora::cli {

CLI::App* addEnterpriseDocumentCommand(CLI::App& app, const char* name, const char* description,
                                       const std::shared_ptr<EnterpriseDocument>& document)
{
    auto* cmd = app.add_subcommand(name, description);
    cmd->add_option("QYZZJGDM", document->code, "organisation code of the enterprise")->required();
    cmd->add_option("--out", document->out, "the .xlsx file to write")->required();
    return cmd;
}

void requireEnterprise(Context& context, const std::string& code)
{
    if (code.empty())
        throw Failure(FailureKind::Refused, "企业信息为空，请先添加企业信息或选择已有企业！");
    if (!context.database().prepare("SELECT 1 FROM tz_qiye WHERE qyzzjgdm = ?").bind(1, code).step())
        throw Failure(FailureKind::Refused, "没有组织机构代码为 " + code + " 的企业。");
}

} // namespace veltora::cli
