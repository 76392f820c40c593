/*
 * Makes upload and photo archives on the window's background task. Outside the summary edition,
 * making the data archive first runs the delivered quality rules on the worker. The findings
 * return to the window's thread. If they hold errors, the user either confirms after seeing up to
 * three of them, or the form emits qualityReviewRequested. Each archive run asks for a target
 * file, then builds the archive on the worker from a copy of the run context and reports the
 * outcome.
 */
#include "ui/exchange/MakeDataForm.h"
#include "exchange/UploadArchive.h"
#include "quality/QualityCheck.h"
#include "shell/RunContext.h"
#include "text/TimeStamps.h"
#include "ui/common/TextConversions.h"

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
    // The summary edition skips the quality checks and goes straight to the archive.
    if (run_.settings.summaryEdition())
        return makeUploadArchive();
    PB->setValue(0);
    runInBackground(
        0,
        [appDir = run_.appDir](db::Database& db, const TaskControl& control) {
            // The checker's share is passed straight to the progress bar.
            return quality::checkWithDeliveredRules(db, appDir, {}, [&control](double share) { control.progress(share); });
        },
        [this](const std::vector<quality::Finding>& findings) {
            // continueDespite is asked only when there is an error; answering no emits the signal
            // instead of making the archive.
            if (!quality::hasError(findings) || continueDespite(findings))
                makeUploadArchive();
            else
                emit qualityReviewRequested();
        });
}

bool TMakeDataForm::continueDespite(const std::vector<quality::Finding>& findings)
{
    // Every error is counted, but only the first three in rule order are quoted; 5 errors read "发现
    // 5 处错误" with three examples.
    constexpr int kShown = 3;
    int errors = 0;
    QString examples;
    for (const quality::Finding* f : quality::inRuleOrder(findings)) {
        if (f->severity() != quality::Severity::Error)
            continue;
        if (++errors <= kShown)
            examples += "\n" + QString::fromStdString(f->qyzzjgdm + (f->kdbm.empty() ? "" : " " + f->kdbm) +
                                                       (f->code.empty() ? "" : " " + f->code) + "：" + f->message());
    }
    const QString question = QString("数据质量检查发现 %1 处错误，例如：%2\n\n仍然制作上报数据包吗？\n"
                                     "选择“是”继续制作，选择“否”查看检查结果。")
                                 .arg(errors)
                                 .arg(examples);
    // No is passed as the default answer. Only an explicit Yes makes the archive.
    return prompter_.message(this, Icon::Warning, "操作提示", question, Buttons::YesNo, Answer::No) == Answer::Yes;
}

void TMakeDataForm::makeUploadArchive()
{
    PB->setValue(0);
    // The default name comes from the run context, the database and a long timestamp of the local
    // time now.
    const QString target = chooseTarget(exchange::defaultUploadName(run_, db_, text::longStamp(text::localNow())));
    if (target.isEmpty())
        return;
    // Archive runs start the bar at 10 rather than 0.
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
    // The photo archive's default name does not use the run context.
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
