#include "ui/exchange/ImportDataForm.h"
#include "exchange/ArchiveImport.h"

#include <QProgressBar>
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

void TImportDataForm::compact()
{
    if (auto failed = exchange::compactDatabase(db_))
        report(*failed);
}

void TImportDataForm::BitBtn1Click()
{
    const QString file = prompter_.openFile(this, "选择上报数据包", kFilter);
    if (file.isEmpty()) {
        compact();
        return;
    }
    beginRun(10);
    auto ask = [this](const std::string& question) {
        return prompter_.message(this, Icon::Question, "操作提示", QString::fromStdString(question), Buttons::OkCancel) ==
               Answer::Ok;
    };
    auto result = exchange::importUploadArchive(run_, db_, toPath(file), ask, [this](int p) { progress(p); });
    endRun();
    report(result.outcome);
    // An archive that failed, or held no data, changed nothing worth compacting.
    if (result.dataStored())
        compact();
}

void TImportDataForm::BitBtn2Click()
{
    const QString file = prompter_.openFile(this, "选择图片包", kFilter);
    if (file.isEmpty())
        return;
    beginRun(10);
    auto result = exchange::importPhotoArchive(run_, db_, toPath(file), [this](int p) { progress(p); });
    endRun();
    report(result.outcome);
}

} // namespace veltora::ui
