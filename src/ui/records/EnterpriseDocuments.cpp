/*
 * Connects the enterprise list's QR-label and summary-workbook requests to the document actions,
 * passing along the form, the enterprise code carried by the signal, and the shared database and
 * prompter.
 */
#include "ui/records/EnterpriseDocuments.h"
#include "shell/RunContext.h"
#include "ui/records/DocumentActions.h"
#include "ui/records/QIYEFrm.h"

namespace veltora::ui {

void connectEnterpriseDocuments(TQIYEForm& list, db::Database& db, const shell::RunContext& run, Prompter& prompter)
{
    // The folder path is copied so the lambda does not hold `run`; db and prompter stay references
    // and must outlive the form.
    const std::filesystem::path appDir = run.appDir;
    TQIYEForm* form = &list;
    QObject::connect(form, &TQIYEForm::qrLabelsRequested, form, [form, &db, appDir, &prompter](const QString& code) {
        makeLabelSheet(form, db, appDir, code, prompter);
    });
    QObject::connect(form, &TQIYEForm::summaryWorkbookRequested, form,
                     [form, &db, &prompter](const QString& code) { makeSummaryWorkbook(form, db, code, prompter); });
}

} // namespace veltora::ui
