/*
 * Tests the main window TMainForm: which top menus and caption it shows for each edition
 * (run.settings.version) and stored scope, how its menu items set run.reportTitle and emit signals
 * asking for other windows, the help pages, the about box and exit. Signals are caught with
 * QSignalSpy, so no report window is built here. Help pages go through the prompter's
 * openWithDefaultProgram; the scripted prompter records the paths, while DesktopOpeningPrompter
 * together with SearchPath sends them to a script named xdg-open in a temporary folder, to check
 * the message shown when nothing opens the page.
 */
#include "ShellFixture.h"
#include "ui/common/DesktopOpener.h"
#include "ui/shell/HzjbForm.h"
#include "ui/shell/MainForm.h"
#include "ui/common/QtTranslations.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace veltora;
using namespace veltora::test;
using veltora::ui::TMainForm;

namespace {

// The top menus in the order visibleTopItems lists them, which is the order of the expected
// strings in the tests.
const char* const kTopMenus[] = {"N16", "N1", "N18", "N2", "N5", "N7"};

// Joins with spaces the names of the top menus whose menu action is visible, then N8, a plain
// action, last; a summary window without a scope gives "N16 N7 N8".
QString visibleTopItems(TMainForm& w)
{
    QStringList shown;
    for (const char* name : kTopMenus)
        if (child<QMenu>(&w, name)->menuAction()->isVisible())
            shown << name;
    if (child<QAction>(&w, "N8")->isVisible())
        shown << "N8";
    return shown.join(' ');
}

// Runs the item's handler at once, as a menu choice would; child stops the whole test run with
// qFatal if no object has that name.
void trigger(TMainForm& w, const char* item) { child<QAction>(&w, item)->trigger(); }

// Scripted dialogs, but files go to the desktop's real opener.
struct DesktopOpeningPrompter : ui::ScriptedPrompter {
    void openWithDefaultProgram(const QString& path, std::function<void()> notOpened) override
    {
        // Failures reach notOpened from the desktop opener instead of the scripted prompter's
        // openingFails flag.
        ui::openWithDesktop(path, std::move(notOpened));
    }
};

// PATH set to one folder for as long as it lives.
class SearchPath {
public:
    // PATH is saved on construction and restored by the destructor; copying is deleted so the
    // restore happens exactly once.
    explicit SearchPath(const QString& folder) : saved_(qgetenv("PATH")) { qputenv("PATH", folder.toLocal8Bit()); }
    ~SearchPath() { qputenv("PATH", saved_); }
    SearchPath(const SearchPath&) = delete;
    SearchPath& operator=(const SearchPath&) = delete;

private:
    QByteArray saved_;
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void menusByEditionAndScope_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("edition");
        // Enterprise editions (0 and 2) show the same menus whatever level is stored. The summary
        // edition shows only N16 N7 N8 until a non-blank level is set, and then adds N1 N18 N2 N5
        // and puts the level and province into the caption.
        QTest::newRow("enterprise") << 0 << "" << "N1 N2 N5 N7 N8" << "Veltora" << "企业版";
        QTest::newRow("enterprise ignores a stored level") << 2 << "省级汇总" << "N1 N2 N5 N7 N8" << "Veltora" << "企业版";
        QTest::newRow("summary, no level") << 1 << "" << "N16 N7 N8" << "Veltora" << "汇总版";
        QTest::newRow("summary, blank level") << 1 << "  " << "N16 N7 N8" << "Veltora" << "汇总版";
        QTest::newRow("summary, level set") << 1 << "省级汇总" << "N16 N1 N18 N2 N5 N7 N8" << "Veltora[省级汇总-河北省  ]"
                                            << "汇总版";
    }
    void menusByEditionAndScope()
    {
        QFETCH(int, version);
        QFETCH(QString, level);
        QFETCH(QString, shown);
        QFETCH(QString, caption);
        QFETCH(QString, edition);
        ShellFixture f(version);
        // A blank level "  " is still stored here, so its row checks that a level blank after
        // trimming counts as none.
        if (!level.isEmpty())
            f.run.scope = {level.toStdString(), "130000", "河北省", "", ""};
        TMainForm w(f.run, f.db(), f.prompter);
        QCOMPARE(visibleTopItems(w), shown);
        QCOMPARE(w.windowTitle(), caption);
        QCOMPARE(child<QLabel>(&w, "Label2")->text(), edition);
        QCOMPARE(child<QLabel>(&w, "Label1")->text(), QString("Veltora"));
        // The progress widget PB starts hidden.
        QVERIFY(child<QWidget>(&w, "PB")->isHidden());
        QCOMPARE(w.menuBar()->objectName(), QString("MainMenu1"));
    }

    void savingAScopeShowsTheMenusAtOnce()
    {
        ShellFixture f(1);
        shell::saveAccount(f.db(), "admin", "pw");
        TMainForm w(f.run, f.db(), f.prompter);
        QCOMPARE(visibleTopItems(w), QString("N16 N7 N8"));
        trigger(w, "N17");
        // The scope dialog opened by N17 is a modal child of the window, which is why findChild
        // reaches it.
        auto* form = w.findChild<ui::THzjbForm*>();
        QVERIFY(form && form->isVisible());
        QVERIFY(form->isModal());
        QVERIFY(choose(child<QComboBox>(form, "ComboBox1"), "国家汇总"));
        QTest::mouseClick(child<QPushButton>(form, "BitBtn1"), Qt::LeftButton);
        QCOMPARE(f.prompter.lastText(), QString("保存成功！"));
        // After saving, the menus, caption and unit caption follow the new national level at once,
        // without reopening the window.
        QCOMPARE(visibleTopItems(w), QString("N16 N1 N18 N2 N5 N7 N8"));
        QCOMPARE(w.windowTitle(), QString("Veltora[国家汇总]"));
        QCOMPARE(qs(f.run.summaryUnitCaption), QString("汇总单位：Ostrel"));
    }

    void reportItemsSetTheTitleAndAskForTheirWindow_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("title");
        // The form number sent with openReport is not always the table number: table 11 asks for
        // form 12, 14 for 16, 16 for 18 and 24 for 11. The separators "---" and "--" and the
        // wording of table 14's title differ from the captions, so every title is spelled out in
        // full.
        QTest::newRow("table 1") << "N111" << "1.单位性质情况表" << 1 << "Veltora汇总表---单位性质情况表";
        QTest::newRow("table 11") << "N211" << "11.按仓房类型分仓房容量表" << 12 << "Veltora汇总表--按仓房类型分仓房容量表";
        QTest::newRow("table 14 crossed") << "N251" << "14.按仓房状态分仓房数量表" << 16
                                          << "Veltora汇总表---按仓房状态划分仓房数量表";
        QTest::newRow("table 15 crossed") << "N241" << "15.按仓房状态分仓房容量表" << 15
                                          << "Veltora汇总表---按仓房状态分仓房容量表";
        QTest::newRow("table 16 crossed") << "N271" << "16.按油罐状态分油罐数量表" << 18
                                          << "Veltora汇总表---按油罐状态分油罐数量表";
        QTest::newRow("table 17 crossed") << "N261" << "17.按油罐状态分油罐容量表" << 17
                                          << "Veltora汇总表---按油罐状态分油罐容量表";
        QTest::newRow("table 24") << "N242" << "24.按信息化建设情况分仓房容量表" << 11
                                  << "Veltora汇总表--按信息化建设情况分仓房容量表";
        QTest::newRow("table 27") << "N2161" << "27.按建设年代分油罐容量表" << 27 << "Veltora汇总表--按建设年代分油罐容量表";
    }
    void reportItemsSetTheTitleAndAskForTheirWindow()
    {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(int, form);
        QFETCH(QString, title);
        ShellFixture f(1);
        TMainForm w(f.run, f.db(), f.prompter);
        QSignalSpy opened(&w, &TMainForm::openReport);
        auto* action = child<QAction>(&w, item.toUtf8().constData());
        QCOMPARE(action->text(), caption);
        // The number before the first dot decides the submenu: "11.按…" gives 11, above 10, so the
        // item must sit in N20; tables 1 to 10 sit in N19.
        const bool basic = caption.section('.', 0, 0).toInt() <= 10;
        QVERIFY(child<QMenu>(&w, basic ? "N19" : "N20")->actions().contains(action));
        action->trigger();
        QCOMPARE(opened.count(), 1);
        // The first argument of the single openReport emission is the form number.
        QCOMPARE(opened.first().first().toInt(), form);
        QCOMPARE(qs(f.run.reportTitle), title);
    }

    void otherItemsAskForTheirWindows()
    {
        ShellFixture f(1);
        TMainForm w(f.run, f.db(), f.prompter);
        QSignalSpy list(&w, &TMainForm::openEnterpriseList);
        QSignalSpy codes(&w, &TMainForm::openCodeComparison);
        QSignalSpy make(&w, &TMainForm::openMakeData);
        QSignalSpy import(&w, &TMainForm::openImportData);
        QSignalSpy checks(&w, &TMainForm::openQualityCheck);
        // The basic submenu holds 10 report items and the further submenu 17.
        QCOMPARE(child<QMenu>(&w, "N19")->actions().size(), 10);
        QCOMPARE(child<QMenu>(&w, "N20")->actions().size(), 17);
        trigger(w, "N11");
        trigger(w, "N21");
        // N21 asks for the code comparison and also sets the report title for it.
        QCOMPARE(qs(f.run.reportTitle), QString("Veltora汇总表--代码对照表"));
        trigger(w, "N3");
        trigger(w, "N4");
        trigger(w, "NQuality");
        QCOMPARE(child<QAction>(&w, "NQuality")->text(), QString("数据质量检查"));
        QVERIFY(child<QMenu>(&w, "N1")->actions().contains(child<QAction>(&w, "NQuality")));
        // Comparing the five counts as one list shows every signal's count when any of them
        // differs from one.
        QCOMPARE((QList<int>{int(list.count()), int(codes.count()), int(make.count()), int(import.count()),
                             int(checks.count())}),
                 (QList<int>{1, 1, 1, 1, 1}));
    }

    // The help pages go to xdg-open; where it is missing or finds no program
    // (its exit status 3), the user is told where the page is.
    void helpSaysWhereThePageIsWhenNoProgramOpensIt_data()
    {
        QTest::addColumn<QString>("opener"); // the xdg-open script, "" for none
        QTest::addColumn<bool>("opened");
        QTest::newRow("no xdg-open") << QString() << false;
        QTest::newRow("xdg-open finds no program") << "#!/bin/sh\nexit 3\n" << false;
        // The script writes its first argument to a log beside itself, so the test can read which
        // path it was given.
        QTest::newRow("xdg-open hands the page on") << "#!/bin/sh\necho \"$1\" > \"$0.log\"\n" << true;
    }
    void helpSaysWhereThePageIsWhenNoProgramOpensIt()
    {
        QFETCH(QString, opener);
        QFETCH(bool, opened);
        // The temporary folder is removed with its script and log when the test ends.
        QTemporaryDir bin;
        const QString script = bin.filePath("xdg-open");
        if (!opener.isEmpty()) {
            QFile file(script);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(opener.toUtf8());
            file.close();
            // Owner execute permission is needed for the PATH lookup to run the script.
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        }
        ShellFixture f(0);
        DesktopOpeningPrompter prompter;
        TMainForm w(f.run, f.db(), prompter);
        const QString page = qs((f.folder.dir() / "doc").string()) + "/指标解释.html";
        {
            // PATH is narrowed only while N13 is triggered and restored when this block ends,
            // before the opener has answered.
            SearchPath path(bin.path());
            trigger(w, "N13");
        }
        // The opener answers later; the window is not held meanwhile.
        if (opened) {
            // QTRY_VERIFY keeps the event loop running and polls until the log has content or the
            // time limit runs out.
            QTRY_VERIFY(QFileInfo(script + ".log").size() > 0);
            QFile log(script + ".log");
            QVERIFY(log.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(log.readAll()).trimmed(), page);
            // Waiting 300 ms gives a late failure message time to arrive before the test checks
            // that none came.
            QTest::qWait(300);
            QCOMPARE(prompter.messages.size(), 0);
        } else {
            // The failure message arrives asynchronously, so the comparison is retried until it
            // matches or times out.
            QTRY_COMPARE(prompter.texts(), QStringList{"没有能打开此文件的程序。文件位于：\n" + page});
        }
    }

    void helpPagesAndAboutBox_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("manual");
        QTest::addColumn<QString>("aboutName");
        QTest::addColumn<QString>("updated");
        // The manual's file name, the about dialog's object name and its update text all depend on
        // the edition.
        QTest::newRow("enterprise") << 0 << "Quillane使用手册.html" << "TAboutForm" << "更新时间：2015年1月16日";
        QTest::newRow("summary") << 1 << "Quillane使用手册 - 汇总版.html" << "TAboutHZForm" << "更新时间：2015年03月24日";
    }
    void helpPagesAndAboutBox()
    {
        QFETCH(int, version);
        QFETCH(QString, manual);
        QFETCH(QString, aboutName);
        QFETCH(QString, updated);
        ShellFixture f(version);
        TMainForm w(f.run, f.db(), f.prompter);
        trigger(w, "N13");
        trigger(w, "N15");
        const QString doc = qs((f.folder.dir() / "doc").string()) + "/";
        // N13 opens the indicator page and N15 the manual; the scripted prompter records both
        // paths in call order.
        QCOMPARE(f.prompter.opened, (QStringList{doc + "指标解释.html", doc + manual}));
        // More than 1000 bytes shows that each page is present in the doc folder with real
        // content.
        for (const QString& page : f.prompter.opened)
            QVERIFY2(QFileInfo(page).size() > 1000, qPrintable(page + " is not shipped"));
        // The screenshots the manual shows are shipped beside it.
        QFile page(doc + manual);
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        // Captures the src of each img tag; the paths are relative to the doc folder.
        static const QRegularExpression image("<img src=\"([^\"]+)\"");
        int images = 0;
        // The loop increment counts every match, so images > 0 proves the manual shows at least
        // one picture.
        for (auto it = image.globalMatch(html); it.hasNext(); ++images) {
            const QString file = doc + it.next().captured(1);
            QVERIFY2(QFileInfo(file).size() > 1000, qPrintable(file + " is not shipped"));
        }
        QVERIFY(images > 0);

        // A page no program can open: the user learns where it is.
        f.prompter.openingFails = true;
        // With openingFails set, the scripted prompter reports the page as not opened, and the
        // window answers with a message naming its full path.
        trigger(w, "N15");
        QCOMPARE(f.prompter.lastText(), "没有能打开此文件的程序。文件位于：\n" + doc + manual);

        trigger(w, "N14");
        // The about dialog is found by its object name, which differs per edition.
        auto* about = w.findChild<QDialog*>(aboutName);
        QVERIFY(about && about->isVisible());
        QCOMPARE(about->windowTitle(), QString("关于"));
        QCOMPARE(child<QLabel>(about, "updated")->text(), updated);
        QTest::mouseClick(child<QPushButton>(about, "BitBtn1"), Qt::LeftButton);
        QVERIFY(!about->isVisible());
    }

    // Qt's own texts (message-box buttons, file dialogs) are Chinese.
    void qtSpeaksChinese()
    {
        // Returns whether Qt's translations were installed; the check then reads a button text
        // from the QPlatformTheme context.
        QVERIFY(ui::installQtTranslations());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("取消"));
    }

    void exitClosesTheWindow()
    {
        ShellFixture f(0);
        TMainForm w(f.run, f.db(), f.prompter);
        w.show();
        // N8 is the exit item; triggering it hides the window.
        trigger(w, "N8");
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
