// workbook: the summary workbook of an enterprise.
#include "Commands.h"
#include "EnterpriseDocument.h"
#include "documents/SummaryWorkbook.h"

namespace veltora::cli {

// The document lives behind a shared pointer, so the callback, which runs after parsing and
// outlives this function, still reads the code and output path.
void addWorkbookCommand(CLI::App& app, Context& context)
{
    auto document = std::make_shared<EnterpriseDocument>();
    auto* cmd = addEnterpriseDocumentCommand(app, "workbook", "write the summary workbook of an enterprise", document);
    cmd->callback([&context, document] {
        requireEnterprise(context, document->code);
        try {
            const int depots = documents::writeSummaryWorkbook(context.database(), document->code, document->out,
                                                               context.progress("workbook"));
            context.out << "summary workbook with " << depots << " depot sheet(s) written to " << document->out
                        << "\n";
        } catch (const Failure& e) {
            // A Failure from writing keeps its kind and detail and only gains a second message
            // line, so the exit status chosen from the kind stays the same; other exceptions pass
            // through untouched.
            throw Failure(e.kind(), std::string(e.what()) + "\n报表导出失败！", e.detail());
        }
    });
}

} // namespace veltora::cli
