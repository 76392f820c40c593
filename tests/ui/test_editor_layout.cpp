/*
 * Checks the geometry of five record editors: each must fit a small screen, Tab must visit
 * controls row by row, and the date picker must take only one Tab. One RecordWindowFixture is
 * shared by all slots and seeded once in initTestCase with an enterprise and a depot, so the
 * editors opened under those keys find matching rows. tabChain walks Qt's focus chain and keeps
 * only the controls Tab can stop on. insideScrollArea lets the size check skip buttons that sit in
 * scrolled content.
 */
#include "RecordWindowDriver.h"
#include "ui/records/AJHWFrm.h"
#include "ui/records/CFEditFrm.h"
#include "ui/records/KdEditFrm.h"
#include "ui/records/QIYEEditFrm.h"
#include "ui/records/YGEditFrm.h"

#include <QAbstractItemView>
#include <QScrollArea>

#include <functional>
#include <memory>

using namespace veltora;
using test::child;

namespace {

struct EditorCase {
    const char* name;
    std::function<ui::EditorDialog*(test::RecordWindowFixture&)> open;
};

// The same editors as the keyboard test plus the bays form, all opened under the enterprise
// 12345678X and depot 001 seeded in initTestCase.
std::vector<EditorCase> editors()
{
    using F = test::RecordWindowFixture;
    return {
        {"enterprise", [](F& f) { return new ui::TQIYEEditForm(f.context, f.db(), f.prompter, ""); }},
        {"depot", [](F& f) { return new ui::TKdEditForm(f.context, f.db(), f.prompter, "12345678X", ""); }},
        {"warehouse",
         [](F& f) { return new ui::TCFEditForm(f.context, f.db(), f.prompter, "12345678X", "001", "东库", "", "110101"); }},
        {"tank",
         [](F& f) { return new ui::TYGEditForm(f.context, f.db(), f.prompter, "12345678X", "001", "东库", "", "110101"); }},
        {"bays", [](F& f) { return new ui::TAJHWForm(f.context, f.db(), f.prompter, "12345678X", "001", "001"); }},
    };
}

// The controls Tab reaches from `start`, in order, once round the window.
QList<QWidget*> tabChain(QWidget* window, QWidget* start)
{
    QList<QWidget*> chain;
    QWidget* w = start;
    do {
        // A widget counts only if it takes Tab focus, would be visible once the window is shown,
        // is enabled and does not hand its focus to a proxy.
        const bool reachable = (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled()
                            && !w->focusProxy();
        if (reachable)
            chain << w;
        w = w->nextInFocusChain();
    } while (w != start && chain.size() < 500);
    return chain;
}

bool insideScrollArea(QWidget* w)
{
    // Climbs the parent chain; any QScrollArea ancestor marks the widget as scrolled content.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QScrollArea*>(p))
            return true;
    return false;
}

} // namespace

class EditorLayoutTest : public QObject {
    Q_OBJECT

    test::RecordWindowFixture f;

private slots:
    void initTestCase()
    {
        f.db().exec("INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) VALUES ('12345678X', '甲粮库', '110101');"
                    "INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc, xzqhdm) VALUES ('12345678X', '001', '东库', '110101');");
    }

    // Each editor opens within a 1024×768 screen (frame and task bar left
    // aside); its buttons outside the scrolled content stay inside it.
    void everyEditorFitsA1024By768Screen()
    {
        // Sixty pixels of height are set aside for the window frame and task bar.
        const QSize screen(1024, 768 - 60);
        for (const auto& editor : editors()) {
            std::unique_ptr<ui::EditorDialog> w(editor.open(f));
            w->show();
            QVERIFY2(w->width() <= screen.width() && w->height() <= screen.height(), editor.name);
            // The minimum size hint must fit too, so the layout cannot force the window past the
            // screen.
            const QSize least = w->minimumSizeHint();
            QVERIFY2(least.width() <= screen.width() && least.height() <= screen.height(), editor.name);
            for (auto* button : w->findChildren<QPushButton*>()) {
                // Scrolled and hidden buttons are exempt; every other button's rect, mapped into
                // window coordinates, must lie wholly inside the window.
                if (insideScrollArea(button) || !button->isVisibleTo(w.get()))
                    continue;
                const QRect shown(button->mapTo(w.get(), QPoint(0, 0)), button->size());
                QVERIFY2(w->rect().contains(shown), qPrintable(QString(editor.name) + " " + button->text()));
            }
        }
    }

    // Tab walks every editor by rows: down the window, left to right within a
    // row; tables side by side (bays and positions, the indicator columns) one
    // after the other.
    void tabFollowsTheRows()
    {
        for (const auto& editor : editors()) {
            std::unique_ptr<ui::EditorDialog> w(editor.open(f));
            // The window is made tall enough that nothing scrolls, so each control's position
            // reflects its place in the layout.
            w->resize(1000, 3000); // no scrolling: every control at its place
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            const auto all = w->findChildren<QWidget*>();
            QWidget* first = nullptr;
            // One full walk finds the topmost reachable control. Because the comparison is strict,
            // the first one in chain order wins a tie, and it becomes the start of the checked
            // walk.
            for (auto* candidate : tabChain(w.get(), all.first()))
                if (!first || candidate->mapTo(w.get(), QPoint(0, 0)).y() < first->mapTo(w.get(), QPoint(0, 0)).y())
                    first = candidate;
            const auto chain = tabChain(w.get(), first);
            for (int i = 1; i < chain.size(); ++i) {
                // Compares the left edges of consecutive controls, taken at mid-height.
                const QPoint a = chain[i - 1]->mapTo(w.get(), QPoint(0, chain[i - 1]->height() / 2));
                const QPoint b = chain[i]->mapTo(w.get(), QPoint(0, chain[i]->height() / 2));
                // Controls whose centres lie within 12 pixels share a row, so x must rise;
                // otherwise y must rise. A jump back up is allowed only to a control starting at
                // or right of the previous one's right edge: for a at (100, 300) with width 200, b
                // at (320, 150) passes as the next table.
                const bool sameRow = std::abs(a.y() - b.y()) < 12;
                const bool byRows = sameRow ? b.x() > a.x() : b.y() > a.y();
                const bool nextTable = b.y() < a.y() && b.x() >= a.x() + chain[i - 1]->width();
                QVERIFY2(byRows || nextTable,
                         qPrintable(QString("%1: %2 then %3").arg(editor.name, chain[i - 1]->objectName(),
                                                                  chain[i]->objectName())));
            }
        }
    }

    // One Tab leaves the fill-in date, not six.
    void oneTabLeavesTheDate()
    {
        for (const auto& editor : editors()) {
            std::unique_ptr<ui::EditorDialog> w(editor.open(f));
            // Editors without DateTimePicker1 are skipped.
            auto* date = w->findChild<QWidget*>("DateTimePicker1");
            if (!date)
                continue;
            w->show();
            // The window is activated so setFocus takes effect and the Tab key is delivered.
            QApplication::setActiveWindow(w.get());
            date->setFocus();
            QTRY_VERIFY(date->hasFocus());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(!date->hasFocus(), editor.name);
        }
    }

    // A popup list must be at least as wide as its widest entry. This is checked for ComboBox3 and
    // for ComboBox4, which has items only after Edit3 and ComboBox3 are chosen.
    void dropDownListsShowTheirLongestItem()
    {
        std::unique_ptr<ui::EditorDialog> w(editors()[0].open(f));
        w->show();
        auto* company = child<QComboBox>(w.get(), "ComboBox3");
        QVERIFY(company->view()->minimumWidth() >= company->view()->sizeHintForColumn(0));
        test::choose(w.get(), "Edit3", "中央企业");
        test::choose(w.get(), "ComboBox3", "中国储备粮管理总公司");
        auto* branch = child<QComboBox>(w.get(), "ComboBox4");
        // A non-empty branch list shows that the company choice filled it.
        QVERIFY(branch->count() > 0);
        QVERIFY(branch->view()->minimumWidth() >= branch->view()->sizeHintForColumn(0));
    }
};

QTEST_MAIN(EditorLayoutTest)
#include "test_editor_layout.moc"
