#include "ui/records/DocumentActions.h"
#include "documents/Labels.h"
#include "documents/QrSymbol.h"
#include "documents/SummaryWorkbook.h"
#include "ui/common/Prompter.h"

#include <QApplication>
#include <QDate>
#include <QProgressDialog>

namespace veltora::ui {

namespace {

constexpr const char* kNoEnterprise = "企业信息为空，请先添加企业信息或选择已有企业！";

// A progress dialog that never blocks: it shows itself after a moment and
// is driven by the work's progress callback.
class Progress {
public:
    Progress(QWidget* parent, const QString& text) : dialog_(text, QString(), 0, 1000, parent)
    {
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(500);
        dialog_.setAutoClose(true);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Progress() { QApplication::restoreOverrideCursor(); }
    void operator()(double share)
    {
        dialog_.setValue(static_cast<int>(share * 1000));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QProgressDialog dialog_;
};

} // namespace

QString longDate() { return QDate::currentDate().toString("yyyy年M月d日"); }

void makeLabelSheet(QWidget* parent, db::Database& db, const std::filesystem::path& appDir, const QString& qyzzjgdm,
                    Prompter& prompter)
{
    std::error_code ignored;
    std::filesystem::create_directories(appDir / "temp", ignored);
    if (qyzzjgdm.isEmpty()) {
        prompter.error(parent, "操作提示", kNoEnterprise);
        return;
    }
    const QString file = prompter.saveFile(parent, "生成二维码", "Excel文件(*.xlsx)",
                                           qyzzjgdm + "_二维码_" + longDate(), "xlsx");
    if (file.isEmpty())
        return;
    try {
        Progress progress(parent, "正在生成二维码……");
        documents::writeLabelSheet(db, qyzzjgdm.toStdString(), appDir / "temp", file.toStdString(),
                                   [&progress](double share) { progress(share); });
    } catch (const documents::QrEncodeError&) {
        prompter.error(parent, "错误", "Encode Error");
        prompter.warning(parent, "操作提示", "二维码导出失败！");
        return;
    } catch (const std::exception&) {
        prompter.warning(parent, "操作提示", "二维码导出失败！");
        return;
    }
    prompter.warning(parent, "操作提示", "二维码导出成功！");
}

void makeSummaryWorkbook(QWidget* parent, db::Database& db, const QString& qyzzjgdm, Prompter& prompter)
{
    if (qyzzjgdm.isEmpty()) {
        prompter.error(parent, "操作提示", kNoEnterprise);
        return;
    }
    const QString name = QString::fromStdString(documents::enterpriseName(db, qyzzjgdm.toStdString()));
    const QString file =
        prompter.saveFile(parent, "打印汇总表", "Excel文件(*.xlsx)", name + "_汇总报表_" + longDate(), "xlsx");
    if (file.isEmpty())
        return;
    try {
        Progress progress(parent, "正在生成汇总报表……");
        documents::writeSummaryWorkbook(db, qyzzjgdm.toStdString(), file.toStdString(),
                                        [&progress](double share) { progress(share); });
    } catch (const std::exception&) {
        prompter.warning(parent, "操作提示", "报表导出失败！");
        return;
    }
    prompter.warning(parent, "操作提示", "报表导出成功！");
}

} // namespace veltora::ui
