// Every window and dialog besides the record editors (test_editor_layout
// holds those) opens within a 1024×768 screen, a window frame and a task bar
// left aside, with its buttons inside it — in the edition that shows it.
#include "RecordWindowDriver.h"
#include "exchange/RunAccount.h"
#include "ui/exchange/ImportAccountForm.h"
#include "ui/exchange/ImportDataForm.h"
#include "ui/exchange/ImportHistoryForm.h"
#include "ui/exchange/MakeDataForm.h"
#include "ui/map/MapFrm.h"
#include "ui/quality/QualityForm.h"
#include "ui/records/CFFrm.h"
#include "ui/records/KdFrm.h"
#include "ui/records/QIYEFrm.h"
#include "ui/records/SearchForm.h"
#include "ui/records/YGFrm.h"
#include "ui/reports/AllReportsWindow.h"
#include "ui/reports/HzForm3_4.h"
#include "ui/reports/ReportChartWindow.h"
#include "ui/reports/ReportWindow.h"
#include "ui/shell/AboutForm.h"
#include "ui/shell/HzjbForm.h"
#include "ui/shell/LoginForm.h"
#include "ui/shell/MainForm.h"
#include "ui/shell/UserEditForm.h"

#include <QAbstractButton>
#include <QScrollArea>

#include <functional>
#include <memory>

using namespace veltora;

namespace {

// The room a window has on a 1024×768 screen: its frame's borders at the
// sides, title bar and task bar below.
const QSize kRoom(1024 - 2 * 8, 768 - 60);

using Fixture = test::RecordWindowFixture;

// One row of the table: a name and an edition, which together label a failure because several
// names appear in both editions, and a factory that builds the widget against the test's fixture,
// with the caller taking ownership of the result.
struct WindowCase {
    const char* name;
    int version; // 0 the enterprise edition, 1 the summary edition
    std::function<QWidget*(Fixture&)> open;
};

// The factories run later, one per case, after the edition is set and the enterprise '12345678X'
// and depot '001' rows exist, so forms given those codes find them.
std::vector<WindowCase> windows()
{
    using F = Fixture;
    return {
        {"main window", 0, [](F& f) { return new ui::TMainForm(f.context, f.db(), f.prompter); }},
        {"main window", 1, [](F& f) { return new ui::TMainForm(f.context, f.db(), f.prompter); }},
        {"login", 0, [](F& f) { return new ui::TDLForm(f.context, f.db(), f.prompter); }},
        {"users", 0, [](F& f) { return new ui::TUserEditForm(f.db(), f.prompter); }},
        {"about", 0, [](F&) { return new ui::TAboutForm(false); }},
        {"about", 1, [](F&) { return new ui::TAboutForm(true); }},
        {"summary scope", 1, [](F& f) { return new ui::THzjbForm(f.context, f.db(), f.prompter); }},
        {"enterprises", 0, [](F& f) { return new ui::TQIYEForm(f.context, f.db(), f.prompter); }},
        {"depots", 0, [](F& f) { return new ui::TKdForm(f.context, f.db(), f.prompter, "12345678X"); }},
        {"warehouses", 0, [](F& f) { return new ui::TCFForm(f.context, f.db(), f.prompter, "12345678X", "001", "东库"); }},
        {"tanks", 0, [](F& f) { return new ui::TYGForm(f.context, f.db(), f.prompter, "12345678X", "001", "东库"); }},
        {"search", 0, [](F& f) { return new ui::TSearchForm(f.folder.dir(), "tz_qiye", f.prompter); }},
        {"data checks", 0, [](F& f) { return new ui::TQualityForm(f.context, f.db(), f.prompter); }},
        {"data checks", 1, [](F& f) { return new ui::TQualityForm(f.context, f.db(), f.prompter); }},
        {"map", 0, [](F& f) { return new ui::TMapForm(f.context, f.db(), f.prompter); }},
        {"map", 1, [](F& f) { return new ui::TMapForm(f.context, f.db(), f.prompter); }},
        {"upload archive", 0, [](F& f) { return new ui::TMakeDataForm(f.context, f.db(), f.prompter); }},
        {"import", 1, [](F& f) { return new ui::TImportDataForm(f.context, f.db(), f.prompter); }},
        {"import history", 1, [](F& f) { return new ui::TImportHistoryForm(f.db()); }},
        {"import account", 1,
         [](F& f) { return new ui::TImportAccountForm({}, QStringLiteral("无需压缩。"), false, {}, f.prompter); }},
        {"code comparison", 1, [](F& f) { return new ui::THzForm3_4(f.db(), f.context, f.prompter); }},
        {"all tables", 1, [](F& f) { return new ui::AllReportsWindow(f.context, f.db(), f.prompter); }},
        {"summary table", 1, [](F& f) { return ui::openReportWindow(11, f.context, f.db(), f.prompter, nullptr); }},
        {"chart", 1,
         [](F& f) -> QWidget* {
             // The chart is reached only through the table's button, so the table is shown and
             // waited on for up to 10000 ms until built; qFatal stops the whole run rather than
             // clicking on an unbuilt table.
             auto* table = ui::openReportWindow(11, f.context, f.db(), f.prompter, nullptr);
             table->show();
             if (!QTest::qWaitFor([&] { return table->isBuilt(); }, 10000))
                 qFatal("table 11 is not built");
             test::click(table, "ChartButton");
             auto* chart = table->findChild<ui::ReportChartWindow*>();
             // Reparenting to null keeps the chart alive when the table, its parent, is deleted,
             // and passing its own flags keeps it a top-level window.
             chart->setParent(nullptr, chart->windowFlags());
             delete table;
             return chart;
         }},
    };
}

// Walks the whole parent chain, so a button nested at any depth under a scroll area counts; a
// parentless widget gives false.
bool insideScrollArea(QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QScrollArea*>(p))
            return true;
    return false;
}

} // namespace

class WindowsFitScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Each case gets its own Fixture, so database rows and settings from one window never reach
    // the next.
    void everyWindowFitsA1024By768Screen()
    {
        for (const auto& c : windows()) {
            Fixture f;
            // Set before the window is built, so its constructor lays out the chosen edition.
            f.context.settings.version = c.version;
            f.db().exec("INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) VALUES ('12345678X', '甲粮库', '110101');"
                        "INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc, xzqhdm) VALUES ('12345678X', '001', '东库', '110101');");
            const QString name = QStringLiteral("%1 (edition %2)").arg(c.name).arg(c.version);
            std::unique_ptr<QWidget> w(c.open(f));
            w->setWindowState(Qt::WindowNoState); // a maximised window takes the screen it is given
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            // The room is 1008×708; a window 1010 wide fails with a message such as "map (edition
            // 0): 1010×700".
            QVERIFY2(w->width() <= kRoom.width() && w->height() <= kRoom.height(),
                     qPrintable(name + QStringLiteral(": %1×%2").arg(w->width()).arg(w->height())));
            // The layout's least size is checked too, so a window that opens small but cannot
            // shrink below the room still fails.
            const QSize least = w->minimumSizeHint();
            QVERIFY2(least.width() <= kRoom.width() && least.height() <= kRoom.height(),
                     qPrintable(name + QStringLiteral(" at least %1×%2").arg(least.width()).arg(least.height())));
            for (auto* button : w->findChildren<QAbstractButton*>()) {
                // Buttons in a scroll area may lie outside the window's rect and still be reached
                // by scrolling; hidden buttons and those in another top-level window are not drawn
                // in w's rect.
                if (insideScrollArea(button) || !button->isVisibleTo(w.get()) || button->window() != w.get())
                    continue;
                // mapTo gives the button's top-left in w's coordinates, so a button at (1000, 10)
                // sized 20×20 spans to x 1020 and fails against a window 1008 wide.
                const QRect shown(button->mapTo(w.get(), QPoint(0, 0)), button->size());
                QVERIFY2(w->rect().contains(shown), qPrintable(name + " " + button->text()));
            }
        }
    }
};

// QTEST_MAIN supplies main and the application object; the moc include compiles the Q_OBJECT code
// for a class declared in this .cpp.
QTEST_MAIN(WindowsFitScreenTest)
#include "test_windows_fit_screen.moc"
