// Renders "待办事项" of one enterprise of the small sample survey, with a few
// things left to do and one line already ticked off, into
// OUTDIR/checklist.png, for the README and the manual.
#include "Screenshots.h"
#include "db/Database.h"
#include "geo/ProvinceOutlines.h"
#include "model/SampleSurvey.h"
#include "records/CoordinateCipher.h"
#include "shell/ProgramFolder.h"
#include "shell/RunContext.h"
#include "ui/common/QtPrompter.h"
#include "ui/quality/ChecklistForm.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <iostream>

using namespace veltora;

namespace {

// Waits for the window's evaluation on its background task.
void waitForEvaluation(ui::TChecklistForm& form)
{
    QEventLoop loop;
    QObject::connect(&form, &ui::TChecklistForm::evaluated, &loop, &QEventLoop::quit);
    if (form.isEvaluating())
        loop.exec();
}

} // namespace

int renderChecklistScreenshots(const QString& outDir)
{
    QApplication::setFont(QFont("WenQuanYi Micro Hei", 9));
    QTemporaryDir folder;
    shell::RunContext context;
    context.appDir = folder.path().toStdString();
    shell::initialiseAppDir(context.appDir, shell::deliveredDir());
    db::Database db(context.databaseFile());
    // Depots inside their provinces, warehouses and tanks beside them.
    const auto outlines = geo::ProvinceOutlines::load(geo::outlinesFile(shell::deliveredDir()));
    model::generateSampleSurvey(db, model::SampleScale::Small, 1, {}, &outlines);
    // One enterprise with warehouses and tanks, as an enterprise's own database holds it.
    auto first = db.prepare("SELECT qyzzjgdm FROM tz_qiye q WHERE EXISTS (SELECT 1 FROM tz_youguan y WHERE "
                            "y.qyzzjgdm = q.qyzzjgdm) AND (SELECT COUNT(*) FROM tz_cangfang c WHERE "
                            "c.qyzzjgdm = q.qyzzjgdm) >= 3 ORDER BY qyzzjgdm LIMIT 1");
    if (!first.step())
        return 1;
    const std::string code = first.text(0);
    first.reset();
    for (const char* table : {"tz_qiye", "tz_kudian", "tz_cangfang", "tz_aojian", "tz_huowei", "tz_youguan"})
        db.prepare(std::string("DELETE FROM ") + table + " WHERE qyzzjgdm <> ?").bind(1, code).run();
    // A photo neither taken nor explained, a tank without position, a warehouse placed in Xinjiang.
    db.exec("UPDATE tz_cangfang SET cfzppath = '', remark = '' WHERE rowid = (SELECT min(rowid) FROM tz_cangfang)");
    auto tank = db.prepare("SELECT rowid, ygjd, ygwd FROM tz_youguan ORDER BY rowid LIMIT 1");
    if (!tank.step())
        return 1;
    const std::int64_t tankRow = tank.integer(0);
    const std::string longitude = tank.text(1), latitude = tank.text(2);
    tank.reset();
    db.prepare("UPDATE tz_youguan SET ygjd = NULL, ygwd = NULL WHERE rowid = ?").bind(1, tankRow).run();
    db.prepare("UPDATE tz_cangfang SET cfjd = ?, cfwd = ? WHERE rowid = (SELECT max(rowid) FROM tz_cangfang)")
        .bindAll(records::EncryptToHex("87.600000", records::kWarehouseLongitudeKey),
                 records::EncryptToHex("43.800000", records::kWarehouseLatitudeKey))
        .run();

    ui::QtPrompter prompter;
    ui::TChecklistForm form(context, db, prompter, QString::fromStdString(code));
    form.show();
    waitForEvaluation(form);
    // The tank's position entered: its line is ticked off.
    db.prepare("UPDATE tz_youguan SET ygjd = ?, ygwd = ? WHERE rowid = ?").bindAll(longitude, latitude, tankRow).run();
    form.evaluate();
    waitForEvaluation(form);
    QApplication::processEvents();
    if (!framed(form.grab(), form.windowTitle()).save(outDir + "/checklist.png")) {
        std::cerr << "veltora-screenshots: cannot write into " << outDir.toStdString() << "\n";
        return 1;
    }
    return 0;
}
