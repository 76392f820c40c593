/*
 * Runs the QR label sheet and summary workbook exports. Each action first returns if a task is
 * running and stops if no enterprise is chosen, then asks for options and a target file. It starts
 * a writing task whose worker writes the document while RunProgress follows the worker's progress.
 * The success and failure callbacks each end the progress dialog before reporting the outcome
 * through the Prompter.
 */
#include "ui/records/DocumentActions.h"
#include "documents/Labels.h"
#include "documents/QrSymbol.h"
#include "documents/SummaryWorkbook.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/Prompter.h"

#include <QDate>
#include <QPointer>
#include <QProgressDialog>

#include <filesystem>
#include <iterator>
#include <optional>

namespace veltora::ui {

namespace {

constexpr const char* kNoEnterprise = "企业信息为空，请先添加企业信息或选择已有企业！";

// A progress dialog over the task's window for one run: it shows itself after
// a moment, follows the worker's progress and is removed before the outcome is shown.
class RunProgress {
public:
    // The dialog counts from 0 to 1000, so a worker share of 0.37 shows as 370.
    RunProgress(BackgroundTask& task, const QString& text)
        : dialog_(new QProgressDialog(text, QString(), 0, 1000, task.window()))
    {
        // With no cancel button, the run cannot be stopped from the dialog.
        dialog_->setCancelButton(nullptr);
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setMinimumDuration(500);
        // It neither closes nor resets on reaching the maximum; it stays until end() deletes it.
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        QObject::connect(&task, &BackgroundTask::progressed, dialog_,
                         [dialog = dialog_](double share) { dialog->setValue(static_cast<int>(share * 1000)); });
    }
    void end() const { delete dialog_; }

private:
    // QPointer turns null once the dialog is deleted, so a later end() on any copy of this
    // RunProgress deletes nothing.
    QPointer<QProgressDialog> dialog_;
};

// The lines to print under each symbol, the key alone proposed; nothing when cancelled.
std::optional<documents::LabelLines> askLabelLines(QWidget* parent, Prompter& prompter)
{
    QStringList captions;
    QList<bool> ticked;
    for (auto line : documents::kLabelLineOrder) {
        captions.append(QString::fromUtf8(documents::labelLineCaption(line)));
        // Only the key line starts ticked.
        ticked.append(line == documents::LabelLine::Key);
    }
    const auto chosen = prompter.chooseOptions(parent, "生成二维码", "二维码下方打印：", captions, ticked);
    if (!chosen)
        return std::nullopt;
    documents::LabelLines lines;
    // Ticks are matched to kLabelLineOrder by position, and the loop stops at the shorter of the
    // two lists.
    for (qsizetype i = 0; i < chosen->size() && i < std::ssize(documents::kLabelLineOrder); ++i)
        if ((*chosen)[i])
            lines.push_back(documents::kLabelLineOrder[i]);
    return lines;
}

} // namespace

// The month and the day are not zero-padded.
QString longDate() { return QDate::currentDate().toString("yyyy年M月d日"); }

void makeLabelSheet(BackgroundTask& task, const QString& qyzzjgdm, Prompter& prompter)
{
    if (task.isRunning())
        return;
    QWidget* parent = task.window();
    // The folder is created before the enterprise check, and a failure to create it is ignored
    // here.
    const std::filesystem::path tempDir = task.programFolder() / "temp";
    std::error_code ignored;
    std::filesystem::create_directories(tempDir, ignored);
    if (qyzzjgdm.isEmpty()) {
        prompter.error(parent, "操作提示", kNoEnterprise);
        return;
    }
    const auto lines = askLabelLines(parent, prompter);
    if (!lines)
        return;
    const QString file = prompter.saveFile(parent, "生成二维码", "Excel文件(*.xlsx)",
                                           qyzzjgdm + "_二维码_" + longDate(), "xlsx");
    if (file.isEmpty())
        return;
    const RunProgress progress(task, "正在生成二维码……");
    // The worker captures std::string copies rather than the QStrings, and it writes through the
    // Database that the task hands it.
    task.start(
        BackgroundTask::Kind::Writes,
        [code = qyzzjgdm.toStdString(), tempDir, target = file.toStdString(),
         lines = *lines](db::Database& db, const TaskControl& control) {
            documents::writeLabelSheet(
                db, code, tempDir, target, [&control](double share) { control.progress(share); }, lines);
        },
        [progress, &prompter, parent] {
            progress.end();
            prompter.warning(parent, "操作提示", "二维码导出成功！");
        },
        [progress, &prompter, parent](const std::exception_ptr& failure) {
            progress.end();
            // The failure is rethrown so a QR encoding error can be told apart and shown as its
            // own error. Any other exception is swallowed, and the failure warning follows in
            // either case.
            try {
                std::rethrow_exception(failure);
            } catch (const documents::QrEncodeError&) {
                prompter.error(parent, "错误", "Encode Error");
            } catch (...) {
            }
            prompter.warning(parent, "操作提示", "二维码导出失败！");
        });
}

void makeSummaryWorkbook(BackgroundTask& task, db::Database& db, const QString& qyzzjgdm, Prompter& prompter)
{
    if (task.isRunning())
        return;
    QWidget* parent = task.window();
    if (qyzzjgdm.isEmpty()) {
        prompter.error(parent, "操作提示", kNoEnterprise);
        return;
    }
    // The proposed name is looked up through `db` before the task starts; the worker below writes
    // through its own `worker` connection.
    const QString name = QString::fromStdString(documents::enterpriseName(db, qyzzjgdm.toStdString()));
    const QString file =
        prompter.saveFile(parent, "打印汇总表", "Excel文件(*.xlsx)", name + "_汇总报表_" + longDate(), "xlsx");
    if (file.isEmpty())
        return;
    const RunProgress progress(task, "正在生成汇总报表……");
    task.start(
        BackgroundTask::Kind::Writes,
        [code = qyzzjgdm.toStdString(), target = file.toStdString()](db::Database& worker,
                                                                      const TaskControl& control) {
            documents::writeSummaryWorkbook(worker, code, target, [&control](double share) { control.progress(share); });
        },
        [progress, &prompter, parent] {
            progress.end();
            prompter.warning(parent, "操作提示", "报表导出成功！");
        },
        [progress, &prompter, parent](const std::exception_ptr&) {
            progress.end();
            prompter.warning(parent, "操作提示", "报表导出失败！");
        });
}

} // namespace veltora::ui
