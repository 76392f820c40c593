#include "ui/exchange/ImportDataForm.h"
#include "exchange/ArchiveImport.h"
#include "shell/RunContext.h"

#include <QPushButton>

namespace veltora::ui {

namespace {

const char* const kFilter = "ZIP文件(*.zip)";

} // namespace

TImportDataForm::TImportDataForm(shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent)
    : ExchangeWindow(run, db, prompter, parent, "上报数据入库", "数据包导入")
{
    setObjectName("ImportDataForm");
    BitBtn1->setText("数据文件入库");
    BitBtn2->setText(" 图片入库");
    connect(BitBtn1, &QPushButton::clicked, this, &TImportDataForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TImportDataForm::BitBtn2Click);
}

namespace {

// An import and the compaction after it, done on the worker one after the other.
struct ImportThenCompact {
    exchange::ImportResult result;
    std::optional<exchange::ExchangeOutcome> compactionFailed;
};

} // namespace

void TImportDataForm::compact()
{
    runInBackground(
        0, [](db::Database& db, const TaskControl&) { return exchange::compactDatabase(db); },
        [this](const std::optional<exchange::ExchangeOutcome>& failed) {
            if (failed)
                report(*failed);
        });
}

void TImportDataForm::BitBtn1Click()
{
    const QString file = prompter_.openFile(this, "选择上报数据包", kFilter);
    if (file.isEmpty()) {
        compact();
        return;
    }
    // The overwrite questions are asked here, on the window's thread, while the worker waits.
    auto ask = [this](const TaskControl& control) {
        return [this, &control](const std::string& question) {
            return control.ask([this, text = QString::fromStdString(question)] {
                return prompter_.message(this, Icon::Question, "操作提示", text, Buttons::OkCancel) == Answer::Ok;
            });
        };
    };
    runInBackground(
        10,
        [run = run_, archive = toPath(file), ask](db::Database& db, const TaskControl& control) {
            ImportThenCompact done{exchange::importUploadArchive(run, db, archive, ask(control), percentTo(control)), {}};
            // An archive that failed, or held no data, changed nothing worth compacting.
            if (done.result.dataStored())
                done.compactionFailed = exchange::compactDatabase(db);
            return done;
        },
        [this](const ImportThenCompact& done) {
            report(done.result.outcome);
            if (done.compactionFailed)
                report(*done.compactionFailed);
        });
}

void TImportDataForm::BitBtn2Click()
{
    const QString file = prompter_.openFile(this, "选择图片包", kFilter);
    if (file.isEmpty())
        return;
    runInBackground(
        10,
        [run = run_, archive = toPath(file)](db::Database& db, const TaskControl& control) {
            return exchange::importPhotoArchive(run, db, archive, percentTo(control));
        },
        [this](const exchange::ImportResult& result) { report(result.outcome); });
}

} // namespace veltora::ui
