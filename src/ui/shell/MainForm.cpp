/*
 * Runs the main window: a painted background carrying the title and edition, a menu bar whose
 * items either open dialogs here or emit signals for others to handle, and a hidden progress row
 * used by maintenance. applyScope() picks the visible menus from the edition and whether the run
 * context has a summary level, and refreshes the stock of summary tables. Backup and restore run
 * on a BackgroundTask whose progress fills the bar and which BtnStop can cancel. Clearing runs on
 * the window's own thread.
 */
#include "ui/shell/MainForm.h"
#include "base/Failure.h"
#include "reports/CodeComparison.h"
#include "reports/ReportDefinition.h"
#include "shell/Accounts.h"
#include "shell/Maintenance.h"
#include "shell/RunContext.h"
#include "shell/WorkingDatabase.h"
#include "text/Trim.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/Prompter.h"
#include "ui/common/TextConversions.h"
#include "ui/reports/ReportStock.h"
#include "ui/shell/AboutForm.h"
#include "ui/shell/HzjbForm.h"
#include "ui/shell/MainMenuItems.h"
#include "ui/shell/UserEditForm.h"

#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

const QString kMaintenanceTitle = QStringLiteral("消息！");
const QString kUnusable = QStringLiteral("数据库目前不可使用，请重新启动本系统后再试！");
// Backups and the safety copy a restore keeps (ccdata.mdb.bk); never the
// working database itself. Backup and restore dialogs share the filter, so
// a restore opens where backups were last written.
const QString kBackupFiles = QStringLiteral("备份文件(*.bak *.bk)");

// The picture behind the title: a quiet sky-to-field gradient with a band of
// grain-coloured stripes along the bottom.
class Background : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0.0, QColor(0x1f, 0x4e, 0x79));
        sky.setColorAt(0.7, QColor(0x6f, 0xa8, 0xdc));
        sky.setColorAt(1.0, QColor(0xf3, 0xe3, 0xb0));
        p.fillRect(rect(), sky);
        // The bottom sixth holds three stripes, each a third of the band and more opaque than the
        // one above (alpha 90, 140, 190). At a height of 600 the band is 100 pixels, and the
        // 33-pixel stripes start at 500, 533 and 566.
        const int band = height() / 6;
        for (int i = 0; i < 3; ++i) {
            QColor c(0xd9, 0xa4, 0x41);
            c.setAlpha(90 + 50 * i);
            p.fillRect(0, height() - band + i * band / 3, width(), band / 3, c);
        }
    }
};

} // namespace

TMainForm::TMainForm(shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent)
    : QMainWindow(parent), run_(run), db_(db), prompter_(prompter)
{
    setObjectName("TMainForm");
    setWindowTitle(QStringLiteral("Veltora"));

    auto* Image7 = new Background;
    Image7->setObjectName("Image7");
    Label1 = new QLabel(QStringLiteral("Veltora"));
    Label1->setObjectName("Label1");
    Label2 = new QLabel(QStringLiteral("企业版"));
    Label2->setObjectName("Label2");
    for (auto* label : {Label1, Label2}) {
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet("color: white;");
    }
    QFont title = Label1->font();
    title.setPointSize(40);
    title.setBold(true);
    Label1->setFont(title);
    QFont edition = Label2->font();
    edition.setPointSize(22);
    Label2->setFont(edition);
    PB = new QProgressBar;
    PB->setObjectName("PB");
    // The range of 0 to 1000 turns a progress share from 0 to 1 into a bar value; a share of
    // 0.4275 becomes 427.
    PB->setRange(0, 1000);
    PB->hide();
    BtnStop = new QPushButton(QStringLiteral("取消"));
    BtnStop->setObjectName("BtnStop");
    BtnStop->hide();
    maintenance_ = new BackgroundTask(this, db_);
    connect(maintenance_, &BackgroundTask::progressed, PB, [this](double share) { PB->setValue(int(share * 1000)); });
    connect(BtnStop, &QPushButton::clicked, maintenance_, &BackgroundTask::cancel);

    auto* layout = new QVBoxLayout(Image7);
    layout->addStretch(2);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addStretch(3);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(PB, 1);
    progressRow->addWidget(BtnStop);
    layout->addLayout(progressRow);
    setCentralWidget(Image7);

    // The stock must exist before buildMenu() connects the tables menu to it and before
    // applyScope() may refresh it.
    stock_ = new ReportStock(this, db_, run_);
    buildMenu();
    applyScope();
    resize(1000, 700); // within a 1024×768 screen, frame included
}

QMenu* TMainForm::addMenu(QMenu* parent, const char* name, const QString& caption)
{
    // Submenus hang from their parent and top-level menus from the menu bar. Each menu's action is
    // named after the menu plus "Action", so applyScope-style code can hide it as a whole.
    QMenu* menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(QString(name) + "Action");
    return menu;
}

QAction* TMainForm::addItem(QMenu* menu, const char* name, const QString& caption, void (TMainForm::*slot)())
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    // A null slot leaves the item unconnected, so the caller can wire it to a lambda instead.
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    return action;
}

void TMainForm::buildMenu()
{
    menuBar()->setObjectName("MainMenu1");

    N16 = addMenu(nullptr, "N16", QStringLiteral("汇总级别"));
    addItem(N16, "N17", QStringLiteral("设置汇总级别"), &TMainForm::openScopeWindow);

    N1 = addMenu(nullptr, "N1", QStringLiteral("数据维护"));
    addItem(N1, "N11", QStringLiteral("专项调查基本情况"), &TMainForm::openEnterpriseList);
    addItem(N1, "NQuality", QStringLiteral("数据质量检查"), &TMainForm::openQualityCheck);
    addItem(N1, "NMap", QStringLiteral("分布地图"), &TMainForm::openMap);
    NChecklist = addItem(N1, "NChecklist", QStringLiteral("待办事项"), &TMainForm::openChecklist);

    N18 = addMenu(nullptr, "N18", QStringLiteral("统计报表"));
    QMenu* N19 = addMenu(N18, "N19", QStringLiteral("基本情况汇总"));
    QMenu* N20 = addMenu(N18, "N20", QStringLiteral("仓房(油罐)汇总"));
    // A look at the tables' menu after the data changed starts building them.
    connect(N18, &QMenu::aboutToShow, stock_, &ReportStock::refresh);
    for (const auto& report : reports::reportDefinitions()) {
        // Tables numbered up to kBasicReportCount go under the basic-situation submenu and the
        // rest under the second submenu; each item is named by the definition's menuItem.
        QAction* action = addItem(report.table <= kBasicReportCount ? N19 : N20, std::string(report.menuItem).c_str(),
                                  QString::fromUtf8(report.menuCaption.data(), int(report.menuCaption.size())),
                                  nullptr);
        connect(action, &QAction::triggered, this, [this, &report] {
            run_.reportTitle = std::string(report.title);
            emit openReport(report.windowClass);
        });
    }
    QAction* N21 = addItem(N18, "N21", QStringLiteral("代码对照汇总"), nullptr);
    connect(N21, &QAction::triggered, this, [this] {
        run_.reportTitle = reports::kCodeComparisonTitle;
        emit openCodeComparison();
    });
    QAction* allReports = addItem(N18, "NAllReports", QStringLiteral("全部表格"), nullptr);
    connect(allReports, &QAction::triggered, this, [this] { emit saveAllReports(); });

    N2 = addMenu(nullptr, "N2", QStringLiteral("数据传输"));
    addItem(N2, "N3", QStringLiteral("制作上报文件"), &TMainForm::openMakeData);
    addItem(N2, "N4", QStringLiteral("上报数据入库"), &TMainForm::openImportData);

    N5 = addMenu(nullptr, "N5", QStringLiteral("系统设置"));
    addItem(N5, "N6", QStringLiteral("用户管理"), &TMainForm::openUserWindow);
    addItem(N5, "N9", QStringLiteral("备份"), &TMainForm::backup);
    addItem(N5, "N10", QStringLiteral("恢复"), &TMainForm::restore);
    addItem(N5, "N12", QStringLiteral("清空"), &TMainForm::clear);

    N7 = addMenu(nullptr, "N7", QStringLiteral("帮助"));
    QAction* N13 = addItem(N7, "N13", QStringLiteral("指标解释"), nullptr);
    connect(N13, &QAction::triggered, this, [this] { openHelp(QStringLiteral("指标解释.html")); });
    addItem(N7, "N15", QStringLiteral("使用说明"), &TMainForm::openUserManual);
    addItem(N7, "N14", QStringLiteral("关于"), &TMainForm::openAbout);

    // This entry is an action placed straight on the menu bar rather than a menu, and it closes
    // the main window.
    N8 = menuBar()->addAction(QStringLiteral("退出"));
    N8->setObjectName("N8");
    connect(N8, &QAction::triggered, this, &QWidget::close);
}

void TMainForm::applyScope()
{
    const bool summary = run_.settings.summaryEdition();
    // A level counts as set only when the scope's hzjb is non-blank after trimming.
    const bool scoped = !text::trimmed(run_.scope.hzjb).empty();
    Label2->setText(summary ? QStringLiteral("汇总版") : QStringLiteral("企业版"));
    N16->menuAction()->setVisible(summary);
    NChecklist->setVisible(!summary);
    // In the summary edition the tables menu needs a level, and the data, transfer and settings
    // menus stay hidden until one is set. The enterprise edition shows those three menus and its
    // checklist, but neither the scope menu nor the tables menu.
    N18->menuAction()->setVisible(summary && scoped);
    for (QMenu* menu : {N1, N2, N5})
        menu->menuAction()->setVisible(!summary || scoped);
    if (summary && scoped) {
        setWindowTitle(toQString(shell::mainWindowCaption(run_.scope)));
        run_.summaryUnitCaption = shell::summaryUnitCaption(run_.scope);
        // Refreshing here rebuilds the stock for the current scope; this runs at construction and
        // again whenever the scope window saves.
        stock_->refresh();
    } else {
        setWindowTitle(QStringLiteral("Veltora"));
        run_.summaryUnitCaption.clear();
    }
}

void TMainForm::openModal(QWidget* window)
{
    // Modal to the application but not blocking the caller, so tests can
    // drive the window it opens.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
}

void TMainForm::openScopeWindow()
{
    auto* form = new THzjbForm(run_, db_, prompter_, this);
    connect(form, &THzjbForm::saved, this, &TMainForm::applyScope);
    openModal(form);
}

void TMainForm::openUserWindow() { openModal(new TUserEditForm(db_, prompter_, this)); }

void TMainForm::openHelp(const QString& fileName)
{
    prompter_.showFile(this, fromPath(run_.appDir / "doc" / toPath(fileName)));
}

void TMainForm::openUserManual()
{
    openHelp(run_.settings.summaryEdition() ? QStringLiteral("Quillane使用手册 - 汇总版.html")
                                            : QStringLiteral("Quillane使用手册.html"));
}

void TMainForm::openAbout() { openModal(new TAboutForm(run_.settings.summaryEdition(), this)); }

bool TMainForm::confirm(const QString& question)
{
    // True only when the user answers OK; any other answer counts as no.
    return prompter_.message(this, Icon::Question, QStringLiteral("操作提示"), question, Buttons::OkCancel) == Answer::Ok;
}

void TMainForm::runMaintenance(const QString& operation,
                               std::function<void(db::Database&, const TaskControl&)> work,
                               std::function<void()> after)
{
    // The menu bar stays disabled until the task ends, so no second maintenance command or menu
    // window can start meanwhile.
    menuBar()->setEnabled(false);
    PB->setValue(0);
    PB->show();
    BtnStop->show();
    // ended() runs before either message box, so `after` (for a restore, reopening the database)
    // has already finished when the user sees the result.
    auto ended = [this, after] {
        PB->hide();
        BtnStop->hide();
        menuBar()->setEnabled(true);
        if (after)
            after();
    };
    maintenance_->start(
        BackgroundTask::Kind::StoppableWrites, std::move(work),
        [this, operation, ended] {
            ended();
            prompter_.information(this, kMaintenanceTitle, operation + QStringLiteral("成功！"));
        },
        [this, operation, ended](std::exception_ptr error) {
            ended();
            try {
                // Rethrowing sorts the outcome: a cancellation is reported as such, a Failure
                // shows its own text, and any other exception gives the message that the database
                // cannot be used.
                std::rethrow_exception(error);
            } catch (const TaskCancelled&) {
                prompter_.information(this, kMaintenanceTitle, operation + QStringLiteral("取消！"));
            } catch (const Failure& e) {
                prompter_.warning(this, kMaintenanceTitle, toQString(e.what()));
            } catch (const std::exception&) {
                prompter_.warning(this, kMaintenanceTitle, kUnusable);
            }
        });
}

void TMainForm::backup()
{
    if (!confirm(QStringLiteral("请确认是否要进行数据备份！")))
        return;
    // The suggested file is the default backup name in the application directory with the bak
    // extension. An empty answer means the user cancelled.
    const QString target = prompter_.saveFile(this, QStringLiteral("数据备份"), kBackupFiles,
                                              fromPath(run_.appDir / shell::defaultBackupName()), QStringLiteral("bak"));
    if (target.isEmpty()) {
        prompter_.information(this, kMaintenanceTitle, QStringLiteral("数据备份取消！"));
        return;
    }
    // The target path is captured by value because the work runs later on the worker.
    runMaintenance(QStringLiteral("数据备份"), [file = toPath(target)](db::Database& db, const TaskControl& control) {
        shell::backupDatabase(db, file, [&](double share) { control.progress(share); });
    });
}

void TMainForm::restore()
{
    if (!confirm(QStringLiteral("请确认是否要进行数据恢复！")))
        return;
    // Nothing is locked while the user looks for the file.
    const QString source = prompter_.openFile(this, QStringLiteral("数据恢复"), kBackupFiles);
    if (source.isEmpty()) {
        prompter_.information(this, kMaintenanceTitle, QStringLiteral("数据恢复取消！"));
        return;
    }
    // The window's connection is closed while the database is replaced, and
    // opened again afterwards, whatever happened.
    stock_->stop();
    {
        // The moved-to local ends its life at the closing brace, before runMaintenance starts.
        db::Database closing = std::move(db_);
    }
    runMaintenance(
        QStringLiteral("数据恢复"),
        [appDir = run_.appDir, file = toPath(source)](db::Database& db, const TaskControl& control) {
            shell::restoreDatabase(db, appDir, file, [&](double share) { control.progress(share); });
        },
        [this] {
            try {
                // Assigning through the reference puts the reopened database into the object the
                // window was constructed with. If reopening fails, the user is told the database
                // cannot be used.
                db_ = shell::openWorkingDatabase(run_.appDir);
            } catch (const std::exception&) {
                prompter_.warning(this, kMaintenanceTitle, kUnusable);
            }
        });
}

void TMainForm::clear()
{
    if (!confirm(QStringLiteral("请确认是否要清空数据！此操作会清空所有数据(包括照片文件)，"
                                "请注意备份之前的数据，防止数据丢失！")))
        return;
    // clearDatabase returns false when the photo folder could not be removed. That is only warned
    // about, because the data itself is already cleared.
    bool photosRemoved = false;
    stock_->stop();
    try {
        photosRemoved = shell::clearDatabase(db_, run_.appDir);
    } catch (const Failure& e) {
        prompter_.warning(this, kMaintenanceTitle, toQString(e.what()));
        return;
    } catch (const std::exception&) {
        prompter_.warning(this, kMaintenanceTitle, kUnusable);
        return;
    }
    // After clearing, the summary edition hides the data, tables, transfer and settings menus and
    // resets the caption, leaving only the scope, help and exit entries in use.
    if (run_.settings.summaryEdition()) {
        for (QMenu* menu : {N1, N18, N2, N5})
            menu->menuAction()->setVisible(false);
        setWindowTitle(QStringLiteral("Veltora-汇总版"));
    }
    // The photo warning comes before the success message, since the data was cleared either way.
    if (!photosRemoved)
        prompter_.warning(this, kMaintenanceTitle,
                          QStringLiteral("照片目录删除失败，请手动删除安装目录下的\\upload\\images目录！"));
    prompter_.information(this, kMaintenanceTitle, QStringLiteral("数据清空成功！"));
}

} // namespace veltora::ui
