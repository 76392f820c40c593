#include "ui/records/EnterpriseDocuments.h"
#include "shell/RunContext.h"
#include "ui/records/DocumentActions.h"
#include "ui/records/QIYEFrm.h"
#include "ui/records/SearchForm.h"

#include <QPlainTextEdit>

namespace veltora::ui {

void connectEnterpriseDocuments(TQIYEForm& list, db::Database& db, const shell::RunContext& run, Prompter& prompter)
{
    const std::filesystem::path appDir = run.appDir;
    TQIYEForm* form = &list;
    QObject::connect(form, &TQIYEForm::qrLabelsRequested, form, [form, &db, appDir, &prompter](const QString& code) {
        makeLabelSheet(form, db, appDir, code, prompter);
    });
    QObject::connect(form, &TQIYEForm::summaryWorkbookRequested, form,
                     [form, &db, &prompter](const QString& code) { makeSummaryWorkbook(form, db, code, prompter); });
}

void openSearchWindow(QWidget* list, const std::filesystem::path& appDir, const std::string& table,
                      Prompter& prompter, ApplyCondition apply)
{
    auto* form = new TSearchForm(appDir, table, prompter, list);
    form->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(form, &TSearchForm::applied, form, [form, apply = std::move(apply)] {
        apply(form->sqlCondition(), form->SQL->toPlainText().trimmed());
    });
    form->open();
}

} // namespace veltora::ui
