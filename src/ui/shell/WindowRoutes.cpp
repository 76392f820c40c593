/*
 * Wires each window-opening signal of the main form to a lambda that builds the matching dialog
 * with main as its parent and hands it to main.openModal. The lambdas capture main, run, db and
 * prompter by reference, so those objects must outlive the connections. main is also the
 * connection context, so every route is dropped when main is destroyed.
 */
#include "ui/shell/WindowRoutes.h"
#include "ui/exchange/ImportDataForm.h"
#include "ui/exchange/MakeDataForm.h"
#include "ui/map/MapFrm.h"
#include "ui/quality/ChecklistForm.h"
#include "ui/quality/QualityForm.h"
#include "ui/records/QIYEFrm.h"
#include "ui/reports/AllReportsWindow.h"
#include "ui/reports/HzForm3_4.h"
#include "ui/reports/ReportWindow.h"
#include "ui/shell/MainForm.h"

namespace veltora::ui {

void connectWindowRoutes(TMainForm& main, shell::RunContext& run, db::Database& db, Prompter& prompter)
{
    QObject::connect(&main, &TMainForm::openEnterpriseList, &main,
                     [&main, &run, &db, &prompter] { main.openModal(new TQIYEForm(run, db, prompter, &main)); });
    // The signal carries a window-class number, and definitionOfWindowClass maps it to the table
    // whose report window is opened.
    QObject::connect(&main, &TMainForm::openReport, &main, [&main, &run, &db, &prompter](int form) {
        main.openModal(openReportWindow(definitionOfWindowClass(form).table, run, db, prompter, &main));
    });
    QObject::connect(&main, &TMainForm::openCodeComparison, &main, [&main, &run, &db, &prompter] {
        main.openModal(new THzForm3_4(db, run, prompter, &main));
    });
    QObject::connect(&main, &TMainForm::saveAllReports, &main, [&main, &run, &db, &prompter] {
        // startAllReports may return null, and then no window is opened.
        if (auto* window = startAllReports(run, db, prompter, &main))
            main.openModal(window);
    });
    QObject::connect(&main, &TMainForm::openMakeData, &main, [&main, &run, &db, &prompter] {
        auto* form = new TMakeDataForm(run, db, prompter, &main);
        // This connection is made on each new upload form, so its quality-review request opens the
        // same quality window as the menu entry, parented to main rather than to the form.
        QObject::connect(form, &TMakeDataForm::qualityReviewRequested, &main, [&main, &run, &db, &prompter] {
            main.openModal(new TQualityForm(run, db, prompter, &main));
        });
        main.openModal(form);
    });
    QObject::connect(&main, &TMainForm::openQualityCheck, &main, [&main, &run, &db, &prompter] {
        main.openModal(new TQualityForm(run, db, prompter, &main));
    });
    QObject::connect(&main, &TMainForm::openChecklist, &main, [&main, &run, &db, &prompter] {
        main.openModal(new TChecklistForm(run, db, prompter, {}, &main));
    });
    QObject::connect(&main, &TMainForm::openImportData, &main, [&main, &run, &db, &prompter] {
        main.openModal(new TImportDataForm(run, db, prompter, &main));
    });
    QObject::connect(&main, &TMainForm::openMap, &main,
                     [&main, &run, &db, &prompter] { main.openModal(new TMapForm(run, db, prompter, &main)); });
}

} // namespace veltora::ui
