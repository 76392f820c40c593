#include "ui/exchange/MakeDataForm.h"
#include "exchange/UploadArchive.h"
#include "shell/RunContext.h"
#include "text/TimeStamps.h"

#include <QProgressBar>
#include <QPushButton>

namespace veltora::ui {

TMakeDataForm::TMakeDataForm(shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent)
    : ExchangeWindow(run, db, prompter, parent, "制作上报文件", "制作数据包")
{
    setObjectName("MakeDataForm");
    BitBtn1->setText("制作上报数据包");
    BitBtn2->setText("制作上报图片包");
    // A summary office sends no photos of its own.
    BitBtn2->setVisible(!run.settings.summaryEdition());
    connect(BitBtn1, &QPushButton::clicked, this, &TMakeDataForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TMakeDataForm::BitBtn2Click);
}

QString TMakeDataForm::chooseTarget(const std::string& defaultName)
{
    return prompter_.saveFile(this, "保存上报文件", "ZIP文件(*.zip)", QString::fromStdString(defaultName), "zip");
}

void TMakeDataForm::BitBtn1Click()
{
    PB->setValue(0);
    const QString target = chooseTarget(exchange::defaultUploadName(run_, db_, text::longStamp(text::localNow())));
    if (target.isEmpty())
        return;
    runInBackground(
        10,
        [run = run_, archive = toPath(target)](db::Database& db, const TaskControl& control) {
            return exchange::makeUploadArchive(run, db, archive, percentTo(control));
        },
        [this](const exchange::ExchangeOutcome& outcome) { report(outcome); });
}

void TMakeDataForm::BitBtn2Click()
{
    PB->setValue(0);
    const QString target = chooseTarget(exchange::defaultPhotoArchiveName(db_, text::longStamp(text::localNow())));
    if (target.isEmpty())
        return;
    runInBackground(
        10,
        [run = run_, archive = toPath(target)](db::Database& db, const TaskControl& control) {
            return exchange::makePhotoArchive(run, db, archive, percentTo(control));
        },
        [this](const exchange::ExchangeOutcome& outcome) { report(outcome); });
}

} // namespace veltora::ui
