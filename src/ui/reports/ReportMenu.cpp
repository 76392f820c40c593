/*
 * Builds the 统计报表 menu with its two submenus and adds one action per report definition. Triggering
 * an action opens that table's window application-modal and shows it without waiting for it to
 * close.
 */
#include "ui/reports/ReportMenu.h"
#include "reports/ReportDefinition.h"
#include "ui/reports/ReportWindow.h"

#include <QMenu>
#include <QMenuBar>

namespace veltora::ui {

QMenu* addReportMenu(QMenuBar* bar, shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* owner)
{
    auto* reportsMenu = bar->addMenu(QStringLiteral("统计报表"));
    reportsMenu->setObjectName("N18");
    auto* basic = reportsMenu->addMenu(QStringLiteral("基本情况汇总"));
    basic->setObjectName("N19");
    auto* facilities = reportsMenu->addMenu(QStringLiteral("仓房(油罐)汇总"));
    facilities->setObjectName("N20");
    for (const auto& d : reports::reportDefinitions()) {
        // Tables numbered up to 10 go under 基本情况汇总; every later table goes under 仓房(油罐)汇总.
        QMenu* menu = d.table <= 10 ? basic : facilities;
        auto* action = menu->addAction(QString::fromUtf8(d.menuCaption.data(), qsizetype(d.menuCaption.size())));
        action->setObjectName(QString::fromUtf8(d.menuItem.data(), qsizetype(d.menuItem.size())));
        const int table = d.table;
        // The lambda holds references to run, db and prompter for as long as owner keeps the
        // connection, so those objects must outlive owner.
        QObject::connect(action, &QAction::triggered, owner, [table, &run, &db, &prompter, owner] {
            auto* window = openReportWindow(table, run, db, prompter, owner);
            window->setWindowModality(Qt::ApplicationModal);
            window->show();
        });
    }
    return reportsMenu;
}

} // namespace veltora::ui
