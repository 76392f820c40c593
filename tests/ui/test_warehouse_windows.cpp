/*
 * Tests the warehouse and tank windows on their own: the list windows TCFForm and TYGForm, the
 * editors TCFEditForm and TYGEditForm, and the bays window TAJHWForm. Before each test, init makes
 * a fresh TestFolder, RunContext and ScriptedPrompter and inserts enterprise 12345678X with depot
 * 001; cleanup drops the folder. Controls are found by object name, and a missing one ends the
 * run. The tests cover drop-down contents, key filters, save checks and their messages, totals
 * written to the depot and enterprise rows, photos with their position, and deletes with their
 * confirmations.
 */
#include "shell/RunContext.h"
#include "support/TestFolder.h"
#include "ui/common/ScriptedPrompter.h"
#include "ui/records/AJHWFrm.h"
#include "ui/records/CFEditFrm.h"
#include "ui/records/CFFrm.h"
#include "ui/records/YGEditFrm.h"
#include "ui/records/YGFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <QFileInfo>

#include <fstream>
#include <optional>

using namespace veltora;
using namespace veltora::ui;

namespace {

// Finds a child by type and object name; qFatal ends the whole run rather than failing one test.
template <typename T = QWidget> T* child(QObject* parent, const char* name)
{
    auto* w = parent->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

void click(QObject* parent, const char* button) { QTest::mouseClick(child<QPushButton>(parent, button), Qt::LeftButton); }
void setText(QObject* parent, const char* edit, const QString& text) { child<QLineEdit>(parent, edit)->setText(text); }
QString text(QObject* parent, const char* edit) { return child<QLineEdit>(parent, edit)->text(); }
// Selects by exact label; an unknown label ends the run instead of leaving the previous choice
// current.
void choose(QObject* parent, const char* combo, const QString& label)
{
    auto* box = child<QComboBox>(parent, combo);
    const int i = box->findText(label);
    if (i < 0)
        qFatal("no item %s", qPrintable(label));
    box->setCurrentIndex(i);
}

} // namespace

class WarehouseWindowsTest : public QObject {
    Q_OBJECT

    std::optional<test::TestFolder> folder;
    shell::RunContext ctx;
    ScriptedPrompter prompter;

    // Valid only between init and cleanup, while the optional folder holds a value.
    db::Database& db() { return folder->db(); }

    // Gives the first column of the first row, or nullopt when there is no row; the tests also
    // expect nullopt where the row exists and its value is NULL.
    std::optional<std::int64_t> number(const char* sql)
    {
        auto s = db().prepare(sql);
        if (!s.step())
            return std::nullopt;
        return s.optInteger(0);
    }

    // Fills the warehouse editor with a warehouse that passes every check.
    void fillWarehouse(QWidget* editor, const char* code, const QString& name, const char* capacity)
    {
        auto* cfbm = child<QLineEdit>(editor, "CFBM");
        // Cleared and then typed key by key, so the key filter runs and an earlier code cannot
        // stay in front of the new one.
        cfbm->clear();
        QTest::keyClicks(cfbm, code);
        setText(editor, "CFMC", name);
        setText(editor, "JSND", "1998");
        choose(editor, "CFLX", "浅圆仓");
        choose(editor, "CFJG_DM", "钢混");
        choose(editor, "CFJG_QT", "钢板");
        choose(editor, "CFJG_WD", "其他");
        choose(editor, "ZYYW", "储备");
        choose(editor, "CFZT", "完好可用");
        choose(editor, "CFSYQK", "已装粮");
        setText(editor, "SHJCR", capacity);
        // Five characters, enough for the remark length check that rejects four.
        setText(editor, "REMARK", "仍未曾拍摄");
    }

private slots:
    void init()
    {
        // Each test starts on a new folder, an empty context and an empty prompter, so queued
        // answers and messages never cross tests.
        folder.emplace();
        ctx = {};
        ctx.appDir = folder->dir();
        ctx.settings.freshTime = 0;
        prompter = {};
        db().exec(R"sql(
            INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) VALUES ('12345678X', '甲粮库', '110101');
            INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc, xzqhdm) VALUES ('12345678X', '001', '东库', '110101');
        )sql");
    }

    void cleanup() { folder.reset(); }

    void dropDownsFollowTheCodeLists()
    {
        TCFEditForm editor(ctx, db(), prompter, "12345678X", "001", "东库", "", "110101");
        auto labels = [&](const char* name) {
            QStringList out;
            auto* box = child<QComboBox>(&editor, name);
            for (int i = 0; i < box->count(); ++i)
                out << box->itemText(i);
            // A marker is added when the box is editable or has a current item, so each expected
            // list also proves the box starts fixed and unselected.
            if (box->isEditable() || box->currentIndex() != -1)
                out << "(editable or selected)";
            return out;
        };
        QStringList floor, wall, roof, types;
        floor = labels("CFJG_DM");
        wall = labels("CFJG_QT");
        roof = labels("CFJG_WD");
        types = labels("CFLX");
        QCOMPARE(floor, (QStringList{"钢混", "砼", "其他"}));
        QCOMPARE(wall, (QStringList{"钢混", "钢板", "砖混", "其他"}));
        QCOMPARE(roof, wall);
        // Types come in TAB order, which is not the code order.
        QCOMPARE(types.mid(2, 3), (QStringList{"立筒仓", "地下仓", "楼房仓"}));
        QCOMPARE(types.last(), QString("异型仓"));
        // A new warehouse starts with RBSZ checked, the depot name filled in and the enterprise
        // code field disabled.
        QVERIFY(child<QRadioButton>(&editor, "RBSZ")->isChecked());
        QCOMPARE(text(&editor, "KDMC"), QString("东库"));
        QVERIFY(!child<QLineEdit>(&editor, "QYZZJGDM")->isEnabled());
    }

    void keyFiltersOfTheEditor()
    {
        TCFEditForm editor(ctx, db(), prompter, "12345678X", "001", "东库", "", "110101");
        auto* c = child<QLineEdit>(&editor, "C");
        // C keeps one decimal: the second 5 is dropped, and the later point and 3 are refused as
        // well.
        QTest::keyClicks(c, "12.55");
        QCOMPARE(c->text(), QString("12.5"));
        QTest::keyClicks(c, ".3");
        QCOMPARE(c->text(), QString("12.5"));
        auto* code = child<QLineEdit>(&editor, "CFBM");
        QTest::keyClicks(code, "0a01x2");
        // CFBM keeps digits only, at most three: 0a01x2 gives 0, 0, 1, 2, cut to 001.
        QCOMPARE(code->text(), QString("001"));
        auto* year = child<QLineEdit>(&editor, "JSND");
        QTest::keyClicks(year, "199-88");
        // JSND keeps digits only, at most four: 199-88 gives 1998.
        QCOMPARE(year->text(), QString("1998"));
    }

    void warehouseFromListToBaysAndBack()
    {
        TCFForm list(ctx, db(), prompter, "12345678X", "001", "东库");
        QSignalSpy totals(&list, &TCFForm::totalsChanged);
        auto* grid = child<QTableWidget>(&list, "DBGrid1");
        auto* status = child<QLabel>(&list, "ListStatus");
        QCOMPARE(grid->rowCount(), 0);
        // An empty list still shows its count label, with zero.
        QCOMPARE(status->text(), QString("共 0 条记录"));

        click(&list, "BitBtn3");
        // Modify with nothing selected is refused with an error icon.
        QCOMPARE(prompter.lastText(), QString("请选择仓房！"));
        QCOMPARE(prompter.messages.last().icon, Icon::Error);

        click(&list, "BitBtn2");
        TCFEditForm* editor = list.editor();
        QVERIFY(editor);
        // Add opens an editor with an empty code; list.editor() returns it while it is open.
        QCOMPARE(text(editor, "CFBM"), QString());

        // No warehouse yet: the bays window refuses.
        click(editor, "BitBtn8");
        QCOMPARE(prompter.lastText(), QString("仓房信息为空，请先添加仓房信息或选择已有仓房！"));

        fillWarehouse(editor, "000", "一号仓", "5000");
        click(editor, "BitBtn2");
        // Code 000 is refused before anything is written, with its own title, and focus goes back
        // to the code field.
        QCOMPARE(prompter.lastText(), QString("仓房编号无效，仓房编号从001开始！"));
        QCOMPARE(prompter.messages.last().title, QString("操作提示"));
        QCOMPARE(number("SELECT COUNT(*) FROM tz_cangfang"), 0);
        // The editor has to be the active window for focusWidget to report the field it focused.
        QApplication::setActiveWindow(editor);
        QTRY_COMPARE(QApplication::focusWidget(), child(editor, "CFBM"));

        fillWarehouse(editor, "001", "一号仓", "5000");
        child<QCheckBox>(editor, "JSJCW")->setChecked(true);
        setText(editor, "REMARK", "尚未拍摄");
        click(editor, "BitBtn2");
        // 尚未拍摄 has four characters, one short of the five the check asks for; 仍未曾拍摄 below has five
        // and passes.
        QCOMPARE(prompter.lastText(), QString("备注信息长度5-20个汉字！"));
        QTRY_COMPARE(QApplication::focusWidget(), child(editor, "REMARK"));
        setText(editor, "REMARK", "仍未曾拍摄");
        click(editor, "BitBtn2");
        QCOMPARE(prompter.lastText(), QString("数据保存成功！"));
        // The success message carries a warning icon.
        QCOMPARE(prompter.messages.last().icon, Icon::Warning);
        // savedCode now reports the stored record the editor edits.
        QCOMPARE(editor->savedCode(), QString("001"));

        // The list, its count, the depot and the enterprise follow the save.
        QCOMPARE(grid->rowCount(), 1);
        // The list reloads after the save: row count, count label, the name in column 2 and the
        // header of column 1.
        QCOMPARE(status->text(), QString("共 1 条记录"));
        QCOMPARE(grid->item(0, 2)->text(), QString("一号仓"));
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QString("仓房编号"));
        // Column 8 stays hidden and column 0 is 200 pixels wide after the reload.
        QVERIFY(grid->isColumnHidden(8));
        QCOMPARE(grid->columnWidth(0), 200);
        // At least one totalsChanged, since a save may emit it more than once.
        QVERIFY(totals.count() >= 1);
        QCOMPARE(number("SELECT cfzcr FROM tz_kudian"), 5000);
        QCOMPARE(number("SELECT jsjcw FROM tz_kudian"), 1);
        // The save writes cfzcr to the depot and the enterprise, and the jsjcw tick to the depot.
        QCOMPARE(number("SELECT cfzcr FROM tz_qiye"), 5000);

        // Bays and positions of the new warehouse.
        click(editor, "BitBtn8");
        auto* bays = editor->findChild<TAJHWForm*>();
        QVERIFY(bays);
        // The bays window opens on the new warehouse with bay 001, its name and position 01.
        QCOMPARE(text(bays, "Edit2"), QString("001"));
        QCOMPARE(text(bays, "Edit1"), QString("一号仓"));
        QCOMPARE(text(bays, "Edit5"), QString("01"));
        QCOMPARE(bays->currentPosition(), QString("01"));

        // A code is checked as soon as its field is left.
        setText(bays, "Edit2", "01");
        // editingFinished is emitted by hand because the field never loses focus here; two digits
        // fail the three-digit check.
        emit child<QLineEdit>(bays, "Edit2")->editingFinished();
        QCOMPARE(prompter.lastText(), QString("廒间编号应为三位"));
        click(bays, "BitBtn1");
        // Saving with the bad code gives the same message, so the check also runs on save.
        QCOMPARE(prompter.lastText(), QString("廒间编号应为三位"));
        setText(bays, "Edit2", "002");
        setText(bays, "Edit1", "二号廒间");
        click(bays, "BitBtn1");
        QCOMPARE(prompter.lastText(), QString("数据保存成功！"));
        auto* bayGrid = child<QTableWidget>(bays, "DBGrid1");
        auto* positionGrid = child<QTableWidget>(bays, "DBGrid2");
        // Reads the bay code in column 2 of the one selected row, or empty when zero or several
        // rows are selected.
        const auto selectedBay = [&] {
            const auto rows = bayGrid->selectionModel()->selectedRows();
            return rows.size() == 1 ? bayGrid->item(rows.first().row(), 2)->text() : QString();
        };
        // The new bay stays selected, with the position a new bay gets.
        QCOMPARE(bayGrid->rowCount(), 2);
        // The new bay stays current and selected, and its first position 01 is stored as a
        // tz_huowei row.
        QCOMPARE(bays->currentBay(), QString("002"));
        QCOMPARE(selectedBay(), QString("002"));
        QCOMPARE(text(bays, "Edit1"), QString("二号廒间"));
        QCOMPARE(bays->currentPosition(), QString("01"));
        QCOMPARE(number("SELECT COUNT(*) FROM tz_huowei WHERE ajbh = '002' AND hwbh = '01'"), 1);

        setText(bays, "Edit4", "二号货位");
        setText(bays, "Edit5", "00");
        click(bays, "BitBtn3");
        // Position 00 is refused; positions start at 01.
        QCOMPARE(prompter.lastText(), QString("货位编号无效，货位编号从01开始"));
        setText(bays, "Edit5", "02");
        click(bays, "BitBtn3");
        QCOMPARE(prompter.lastText(), QString("数据保存成功！"));
        QCOMPARE(positionGrid->rowCount(), 2);
        QCOMPARE(bays->currentPosition(), QString("02"));
        QCOMPARE(positionGrid->horizontalHeaderItem(3)->text(), QString("货位编号"));

        // Deleting a bay with its positions asks twice, like the other deletes.
        QTest::mouseClick(bayGrid->viewport(), Qt::LeftButton, {},
                          bayGrid->visualRect(bayGrid->model()->index(1, 1)).center());
        // Clicking row 1 makes bay 002 current and shows its first position 01.
        QCOMPARE(bays->currentBay(), QString("002"));
        QCOMPARE(text(bays, "Edit5"), QString("01"));
        // With no answer queued the first confirmation is not Ok, so nothing is deleted and both
        // rows stay.
        click(bays, "BitBtn4");
        QCOMPARE(prompter.lastText(), QString("请确认是否删除廒间信息和附带的货位信息，编号为：002！"));
        QCOMPARE(bayGrid->rowCount(), 2);
        // Two Ok answers pass both confirmations, removing bay 002 and its positions.
        prompter.answers = QQueue<Answer>({Answer::Ok, Answer::Ok});
        click(bays, "BitBtn4");
        QCOMPARE(prompter.lastText(), QString("请再次确认是否删除廒间信息和附带的货位信息，编号为：002！"));
        QCOMPARE(bayGrid->rowCount(), 1);
        QCOMPARE(positionGrid->rowCount(), 0);
        QCOMPARE(number("SELECT COUNT(*) FROM tz_huowei WHERE ajbh = '002'"), 0);
        // Fields, selection and current bay agree: nothing is chosen.
        QCOMPARE(selectedBay(), QString());
        // After the delete no bay is current, so the next delete finds nothing chosen and says so.
        QCOMPARE(bays->currentBay(), QString());
        for (const char* field : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6"})
            QCOMPARE(text(bays, field), QString());
        click(bays, "BitBtn4");
        QCOMPARE(prompter.lastText(), QString("请选择要删除的廒间信息"));
        // BitBtn5 closes the bays window, back to the warehouse editor.
        click(bays, "BitBtn5");

        // A second warehouse under the code of the first asks before overwriting.
        fillWarehouse(editor, "001", "别的仓", "6000");
        // Same code, different name: the editor asks before overwriting and writes nothing, so the
        // depot total stays 5000 until Ok.
        click(editor, "BitBtn2");
        QCOMPARE(prompter.lastText(), QString("此仓房编号已存在,是否覆盖原数据？"));
        QCOMPARE(number("SELECT cfzcr FROM tz_kudian"), 5000);
        prompter.answers.enqueue(Answer::Ok);
        click(editor, "BitBtn2");
        QCOMPARE(prompter.lastText(), QString("数据保存成功！"));
        QCOMPARE(number("SELECT cfzcr FROM tz_kudian"), 6000);
        // The overwrite keeps the one remaining bay of warehouse 001.
        QCOMPARE(number("SELECT COUNT(*) FROM tz_aojian"), 1);

        editor->close();
        // Closing the editor clears list.editor().
        QVERIFY(!list.editor());

        // Delete: two confirmations, then the totals are null again.
        click(&list, "BitBtn4");
        QCOMPARE(prompter.lastText(), QString("请确认是否删除仓房信息和附带的廒间、货位信息，编号为：001！"));
        QCOMPARE(number("SELECT COUNT(*) FROM tz_cangfang"), 1);
        // Ok then Cancel: the second confirmation stops the delete and the row stays.
        prompter.answers = QQueue<Answer>({Answer::Ok, Answer::Cancel});
        click(&list, "BitBtn4");
        QCOMPARE(prompter.lastText(), QString("请再次确认是否删除仓房信息和附带的廒间、货位信息，编号为：001！"));
        QCOMPARE(number("SELECT COUNT(*) FROM tz_cangfang"), 1);
        prompter.answers = QQueue<Answer>({Answer::Ok, Answer::Ok});
        click(&list, "BitBtn4");
        QCOMPARE(grid->rowCount(), 0);
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QString("仓房编码"));
        QCOMPARE(number("SELECT COUNT(*) FROM tz_cangfang"), 0);
        QCOMPARE(number("SELECT COUNT(*) FROM tz_huowei"), 0);
        // After the delete, cfzcr is NULL on both the depot and the enterprise rows.
        QCOMPARE(number("SELECT cfzcr FROM tz_kudian"), std::nullopt);
        QCOMPARE(number("SELECT cfzcr FROM tz_qiye"), std::nullopt);
        click(&list, "BitBtn4");
        // Delete with no row left is refused with its own message.
        QCOMPARE(prompter.lastText(), QString("请选择要删除的记录！"));
    }

    void photoIsStoredAndForgottenWithTheCode()
    {
        TCFEditForm editor(ctx, db(), prompter, "12345678X", "001", "东库", "", "110101");
        fillWarehouse(&editor, "003", "三号仓", "100");
        // With the remark empty, the save below still succeeds because the photo supplies a
        // position.
        setText(&editor, "REMARK", "");
        const QString photo = QString::fromStdString((test::TestFolder::fixtures() / "photos/app0_app1_le.jpg").string());
        // The first file chosen is not a JPEG; the fields checked below come from the second
        // choice.
        prompter.files.enqueue(QString::fromStdString((test::TestFolder::fixtures() / "photos/not_a_jpeg.jpg").string()));
        click(&editor, "BitBtn3");
        prompter.files.enqueue(photo);
        click(&editor, "BitBtn3");
        QCOMPARE(text(&editor, "cfzp"), QString("app0_app1_le.jpg"));
        // Longitude and latitude are read from the photo and shown with six decimals.
        QCOMPARE(text(&editor, "JD"), QString("116.407400"));
        QCOMPARE(text(&editor, "WD"), QString("39.904200"));
        click(&editor, "BitBtn6");
        // BitBtn6 opens the chosen photo through the prompter, which records the path it was asked
        // to open.
        QCOMPARE(prompter.opened.value(0), photo);

        click(&editor, "BitBtn2");
        QCOMPARE(prompter.lastText(), QString("数据保存成功！"));
        // Stored under upload/images by the province, city and county of region 110101, named from
        // region, enterprise, depot and warehouse codes with _f.jpg.
        const std::string stored = "upload/images/北京市/市辖区/东城区/110101_12345678X_001_003_f.jpg";
        auto s = db().prepare("SELECT cfzppath FROM tz_cangfang");
        QVERIFY(s.step());
        QCOMPARE(QString::fromStdString(s.text(0)), QString::fromStdString(stored));
        // The photo is copied under the app folder at that relative path.
        QVERIFY(std::filesystem::exists(folder->dir() / stored));

        // A new code forgets photo and position; leaving it for a stored code loads that warehouse.
        auto* code = child<QLineEdit>(&editor, "CFBM");
        // Backspace leaves 00, an unstored code, so photo name and position clear at once.
        QTest::keyClick(code, Qt::Key_Backspace);
        QCOMPARE(text(&editor, "cfzp"), QString());
        QCOMPARE(text(&editor, "JD"), QString());
        QTest::keyClicks(code, "3");
        // Typing 3 restores 003; leaving the field loads the stored warehouse, whose photo field
        // then holds the stored path.
        emit code->editingFinished();
        QCOMPARE(text(&editor, "cfzp"), QString::fromStdString(stored));
        QCOMPARE(text(&editor, "JD"), QString("116.407400"));
        QCOMPARE(editor.savedCode(), QString("003"));

        // A photo without position, or with one out of range, takes the old position away and says so.
        const struct {
            // Each photo gives the editor no usable position, and message is the prompt it must
            // show.
            const char* file;
            const char* message;
        } positionless[] = {
            {"no_gps.jpg", "所选照片不含位置信息，经纬度已清空，请填写经纬度或在备注栏中说明理由！"},
            {"south_west.jpg", "所选照片的位置不在有效范围内，经纬度已清空，请填写经纬度或在备注栏中说明理由！"},
        };
        for (const auto& c : positionless) {
            // The good photo is chosen first in each round so there is a position for the next
            // photo to clear.
            prompter.files.enqueue(photo);
            click(&editor, "BitBtn3");
            QCOMPARE(text(&editor, "JD"), QString("116.407400"));
            prompter.files.enqueue(QString::fromStdString((test::TestFolder::fixtures() / "photos" / c.file).string()));
            click(&editor, "BitBtn3");
            QCOMPARE(text(&editor, "cfzp"), QString(c.file));
            QCOMPARE(text(&editor, "JD"), QString());
            QCOMPARE(text(&editor, "WD"), QString());
            // The message tells which case applied: no position in the photo, or a position out of
            // range.
            QCOMPARE(prompter.lastText(), QString(c.message));
        }
    }

    // A Henan warehouse given a photo taken in Beijing: the editor names the
    // doubt when the photo is chosen and asks at save; 否 keeps the editor open
    // with everything typed, 是 saves.
    void photoOutsideTheProvinceIsNamedAndAskedAtSave()
    {
        // A Henan enterprise and depot in region 410105, so the Beijing photo lies outside the
        // province.
        db().exec(R"sql(
            INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) VALUES ('41010500X', '乙粮库', '410105');
            INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc, xzqhdm) VALUES ('41010500X', '001', '金水库', '410105');
        )sql");
        TCFEditForm editor(ctx, db(), prompter, "41010500X", "001", "金水库", "", "410105");
        QSignalSpy saved(&editor, &TCFEditForm::saved);
        editor.show();
        fillWarehouse(&editor, "001", "一号仓", "500");
        prompter.files.enqueue(QString::fromStdString((test::TestFolder::fixtures() / "photos/app0_app1_le.jpg").string()));
        click(&editor, "BitBtn3");
        // Choosing the photo names the doubt once, with coordinates at four decimals and the
        // province.
        QCOMPARE(prompter.texts(), QStringList{"所选照片的位置可能有误：\n经度 116.4074，纬度 39.9042，在河南界外 20 公里以上\n"
                                               "请核实经纬度，或在备注栏中说明理由！"});
        QCOMPARE(text(&editor, "JD"), QString("116.407400"));
        const QString question = "经纬度可能有误：\n经度 116.4074，纬度 39.9042，在河南界外 20 公里以上\n是否仍然保存？";

        // 否, from "保存" and from the closing question's "保存": nothing written, nothing lost.
        prompter.messages.clear();
        // With no answer queued the position question gets no Yes, so nothing is written.
        click(&editor, "BitBtn2");
        // Yes answers the closing question with save, which asks the position question again; that
        // one gets no Yes, so the editor stays open.
        prompter.answers.enqueue(Answer::Yes);
        QTest::keyClick(&editor, Qt::Key_Escape);
        QCOMPARE(prompter.texts(), (QStringList{question, "是否保存修改？", question}));
        // The position question offers only yes and no.
        QVERIFY(prompter.messages.first().buttons == Buttons::YesNo);
        QVERIFY(editor.isVisible());
        QVERIFY(editor.hasUnsavedChanges());
        QCOMPARE(number("SELECT COUNT(*) FROM tz_cangfang"), 0);
        QCOMPARE(saved.count(), 0);
        // Every typed field and the photo's position survive both refused saves.
        for (const auto& [field, value] : {std::pair{"CFMC", "一号仓"}, {"SHJCR", "500"}, {"cfzp", "app0_app1_le.jpg"},
                                           {"JD", "116.407400"}, {"WD", "39.904200"}})
            QCOMPARE(text(&editor, field), QString(value));

        // 是: the clerk knows better.
        prompter.answers.enqueue(Answer::Yes);
        // The queued Yes now answers the position question, so the save goes through.
        click(&editor, "BitBtn2");
        QCOMPARE(prompter.lastText(), QString("数据保存成功！"));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(number("SELECT COUNT(*) FROM tz_cangfang"), 1);
        QVERIFY(!editor.hasUnsavedChanges());
    }

    // The depot lies 10 km north of where the photo was taken; how far a
    // warehouse may lie from its depot is a conf.ini setting.
    void warehouseFarFromItsDepotIsNamed()
    {
        // The depot sits at the photo's longitude and 0.0901 degrees of latitude further north,
        // about 10 km.
        db().exec("UPDATE tz_kudian SET qyjd = '116.4074', qywd = '39.9943'");
        const struct {
            int maxMetres;
            QString doubt; // "" when none
        } cases[] = {
            {5000, "距库区 10 公里，超过 5 公里"},
            {20000, ""},
        };
        for (const auto& c : cases) {
            // The limit is in metres: 10 km is beyond 5000 but within 20000.
            ctx.settings.maxDistanceFromDepot = c.maxMetres;
            // Rows from the previous round are removed, so code 001 is new each round.
            db().exec("DELETE FROM tz_huowei; DELETE FROM tz_aojian; DELETE FROM tz_cangfang;");
            prompter = {};
            TCFEditForm editor(ctx, db(), prompter, "12345678X", "001", "东库", "", "110101");
            fillWarehouse(&editor, "001", "一号仓", "500");
            prompter.files.enqueue(QString::fromStdString((test::TestFolder::fixtures() / "photos/app0_app1_le.jpg").string()));
            click(&editor, "BitBtn3");
            // Yes answers the position question at save; with no doubt no question is shown and
            // only success is expected.
            prompter.answers.enqueue(Answer::Yes);
            click(&editor, "BitBtn2");
            const QStringList expected =
                c.doubt.isEmpty()
                    ? QStringList{"数据保存成功！"}
                    : QStringList{"所选照片的位置可能有误：\n" + c.doubt + "\n请核实经纬度，或在备注栏中说明理由！",
                                  "经纬度可能有误：\n" + c.doubt + "\n是否仍然保存？", "数据保存成功！"};
            QCOMPARE(prompter.texts(), expected);
            QCOMPARE(number("SELECT COUNT(*) FROM tz_cangfang"), 1);
        }
    }

    void saveOfTheClosingQuestionSavesAndCloses()
    {
        TCFEditForm editor(ctx, db(), prompter, "12345678X", "001", "东库", "", "110101");
        QSignalSpy saved(&editor, &TCFEditForm::saved);
        editor.show();
        fillWarehouse(&editor, "006", "六号仓", "900");
        // Yes answers the closing question with save.
        prompter.answers.enqueue(Answer::Yes);
        QTest::keyClick(&editor, Qt::Key_Escape);
        // Only the first two messages are compared.
        QCOMPARE(prompter.texts().mid(0, 2), (QStringList{"是否保存修改？", "数据保存成功！"}));
        QCOMPARE(saved.count(), 1);
        // A successful save from the closing question also closes the editor.
        QVERIFY(!editor.isVisible());
        QCOMPARE(number("SELECT shjcr FROM tz_cangfang WHERE cfbm = '006'"), 900);
    }

    void saveAndAddKeepsTheChoicesAndOffersTheNextCode()
    {
        TCFEditForm editor(ctx, db(), prompter, "12345678X", "001", "东库", "", "110101");
        QSignalSpy saved(&editor, &TCFEditForm::saved);
        fillWarehouse(&editor, "001", "一号仓", "500");
        // RBBZ is checked so the test can show that the radio choice survives the reset.
        child<QRadioButton>(&editor, "RBBZ")->setChecked(true);
        click(&editor, "SaveAndAdd");
        QCOMPARE(prompter.lastText(), QString("数据保存成功！"));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(number("SELECT COUNT(*) FROM tz_cangfang"), 1);
        // The next code is offered: 001 saved gives 002.
        QCOMPARE(text(&editor, "CFBM"), QString("002"));
        // Text fields, photo and position clear, while combo and radio choices stay, and an empty
        // savedCode makes the next save a new record.
        for (const char* field : {"CFMC", "JSND", "SHJCR", "REMARK", "cfzp", "JD", "WD"})
            QCOMPARE(text(&editor, field), QString());
        QCOMPARE(child<QComboBox>(&editor, "CFLX")->currentText(), QString("浅圆仓"));
        QCOMPARE(child<QComboBox>(&editor, "CFSYQK")->currentText(), QString("已装粮"));
        QVERIFY(child<QRadioButton>(&editor, "RBBZ")->isChecked());
        QCOMPARE(editor.savedCode(), QString());
        QVERIFY(!editor.hasUnsavedChanges());

        setText(&editor, "CFMC", "二号仓");
        setText(&editor, "JSND", "1999");
        setText(&editor, "SHJCR", "600");
        setText(&editor, "REMARK", "仍未曾拍摄");
        click(&editor, "SaveAndAdd");
        // A warehouse saved with RBBZ checked is stored with szbj = 1, and the offered code moves
        // on to 003.
        QCOMPARE(number("SELECT shjcr FROM tz_cangfang WHERE cfbm = '002' AND szbj = 1"), 600);
        QCOMPARE(text(&editor, "CFBM"), QString("003"));

        // A refused save starts nothing new.
        click(&editor, "SaveAndAdd");
        // The name was cleared by the reset, so the save is refused and the code stays 003.
        QCOMPARE(prompter.lastText(), QString("请输入仓房名称"));
        QCOMPARE(text(&editor, "CFBM"), QString("003"));
    }

    void storedPhotoWithBackslashesOpensOrSaysWhereItIs()
    {
        const std::string stored = "upload/images/北京市/市辖区/东城区/110101_12345678X_001_005_f.jpg";
        std::filesystem::create_directories((folder->dir() / stored).parent_path());
        std::ofstream(folder->dir() / stored) << "jpeg";
        // The stored path uses backslashes; opening it must still reach the file under the app
        // folder.
        QString backslashed = QString::fromStdString(stored).replace('/', '\\');
        auto insert = db().prepare("INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm, cfmc, cfzppath) "
                                   "VALUES ('12345678X', '001', '005', '五号仓', ?)");
        insert.bind(1, backslashed.toStdString());
        insert.run();
        // Opened on the stored code 005.
        TCFEditForm editor(ctx, db(), prompter, "12345678X", "001", "东库", "005", "110101");
        click(&editor, "BitBtn6");
        const QString file = QString::fromStdString((folder->dir() / stored).string());
        QCOMPARE(prompter.opened.value(0), file);
        // Opening succeeds with no message.
        QVERIFY(prompter.messages.isEmpty());
        prompter.openingFails = true;
        click(&editor, "BitBtn6");
        // When the prompter reports that opening failed, the full path of the file is shown
        // instead.
        QCOMPARE(prompter.lastText(), "没有能打开此文件的程序。文件位于：\n" + file);
    }

    void codeIsCheckedWhenLeftAndKeepsThePhoto()
    {
        TYGEditForm editor(ctx, db(), prompter, "12345678X", "001", "东库", "", "110101");
        auto* code = child<QLineEdit>(&editor, "YGBM");
        // Three codes left in turn: 1 is too short, 000 is below 001, and 007 passes.
        const struct {
            const char* typed;
            const char* message; // nullptr: accepted
        } cases[] = {{"1", "油罐编号长度应为3位"}, {"000", "油罐编号无效，油罐编号从001开始"}, {"007", nullptr}};
        for (const auto& c : cases) {
            prompter.messages.clear();
            code->setText(c.typed);
            emit code->editingFinished();
            // An accepted code adds no message, and an empty lastText is expected then.
            QCOMPARE(prompter.lastText(), QString(c.message ? c.message : ""));
        }
        prompter.files.enqueue(QString::fromStdString((test::TestFolder::fixtures() / "photos/app0_app1_le.jpg").string()));
        click(&editor, "BitBtn3");
        // Leaving the accepted code again keeps the photo name and its position.
        emit code->editingFinished();
        QCOMPARE(text(&editor, "cfzp"), QString("app0_app1_le.jpg"));
        QCOMPARE(text(&editor, "JD"), QString("116.407400"));
    }

    void leavingAnUnknownCodeKeepsTheFieldsWithBulkStorage()
    {
        TCFEditForm first(ctx, db(), prompter, "12345678X", "001", "东库", "", "110101");
        fillWarehouse(&first, "004", "四号仓", "700");
        child<QRadioButton>(&first, "RBBZ")->setChecked(true);
        click(&first, "BitBtn2");
        QCOMPARE(prompter.lastText(), QString("数据保存成功！"));
        // RBBZ is stored as szbj 1.
        QCOMPARE(number("SELECT szbj FROM tz_cangfang"), 1);

        TCFEditForm editor(ctx, db(), prompter, "12345678X", "001", "东库", "004", "110101");
        // An editor opened on stored code 004 shows RBBZ and sets savedCode.
        QVERIFY(child<QRadioButton>(&editor, "RBBZ")->isChecked());
        QCOMPARE(editor.savedCode(), QString("004"));
        auto* code = child<QLineEdit>(&editor, "CFBM");
        // The code becomes 009, which is not stored; leaving it keeps the typed fields but checks
        // RBSZ again and clears savedCode.
        QTest::keyClick(code, Qt::Key_Backspace);
        QTest::keyClicks(code, "9");
        emit code->editingFinished();
        QVERIFY(child<QRadioButton>(&editor, "RBSZ")->isChecked());
        QCOMPARE(text(&editor, "CFMC"), QString("四号仓"));
        QCOMPARE(child<QComboBox>(&editor, "CFLX")->currentText(), QString("浅圆仓"));
        QCOMPARE(editor.savedCode(), QString());
        click(&editor, "BitBtn8");
        // Without a saved code the bays window is refused.
        QCOMPARE(prompter.lastText(), QString("仓房信息为空，请先添加仓房信息或选择已有仓房！"));
    }

    void tankFromListToDeletion()
    {
        TYGForm list(ctx, db(), prompter, "12345678X", "001", "东库");
        QSignalSpy totals(&list, &TYGForm::totalsChanged);
        // The photo combo of the tank list starts with no current item.
        QCOMPARE(child<QComboBox>(&list, "YGZP")->currentIndex(), -1);
        click(&list, "BitBtn2");
        TYGEditForm* editor = list.editor();
        QVERIFY(editor);
        // Only two digits are typed, so the save is refused on code length with a warning icon.
        QTest::keyClicks(child<QLineEdit>(editor, "YGBM"), "12");
        setText(editor, "YGYSBM", "一号罐");
        setText(editor, "JSND", "2005");
        choose(editor, "YGGG", "500-1000吨");
        choose(editor, "YGZT", "完好可用");
        choose(editor, "SYQK", "已装油");
        choose(editor, "ZYYW", "储备");
        setText(editor, "SHJGR", "800");
        setText(editor, "REMARK", "仍未曾拍摄");
        click(editor, "BitBtn2");
        QCOMPARE(prompter.lastText(), QString("油管编号长度应为3位！"));
        QCOMPARE(prompter.messages.last().icon, Icon::Warning);
        QCOMPARE(number("SELECT COUNT(*) FROM tz_youguan"), 0);

        // Adding 3 makes the code 123, which passes.
        QTest::keyClicks(child<QLineEdit>(editor, "YGBM"), "3");
        click(editor, "BitBtn2");
        QCOMPARE(prompter.lastText(), QString("数据保存成功！"));
        QCOMPARE(number("SELECT ygzcr FROM tz_kudian"), 800);
        QCOMPARE(number("SELECT ygzcr FROM tz_qiye"), 800);
        QCOMPARE(number("SELECT sjgr FROM tz_youguan"), 0);
        auto* grid = child<QTableWidget>(&list, "DBGrid1");
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(child<QLabel>(&list, "ListStatus")->text(), QString("共 1 条记录"));
        // Column 6 of the list shows the saved capacity, 800.
        QCOMPARE(grid->item(0, 6)->text(), QString("800"));
        QVERIFY(totals.count() >= 1);
        editor->close();

        // Modify opens the current tank with its values.
        click(&list, "BitBtn3");
        // Modify opens the tank selected after the save, with its stored values.
        editor = list.editor();
        QVERIFY(editor);
        QCOMPARE(text(editor, "YGYSBM"), QString("一号罐"));
        QCOMPARE(child<QComboBox>(editor, "YGGG")->currentText(), QString("500-1000吨"));
        editor->close();

        // A tank delete asks once; one Ok removes it and leaves ygzcr NULL on the depot and the
        // enterprise.
        prompter.answers.enqueue(Answer::Ok);
        click(&list, "BitBtn4");
        QCOMPARE(prompter.lastText(), QString("请确认是否删除油罐信息，编号为：123！"));
        QCOMPARE(grid->rowCount(), 0);
        QCOMPARE(child<QLabel>(&list, "ListStatus")->text(), QString("共 0 条记录"));
        QCOMPARE(number("SELECT ygzcr FROM tz_kudian"), std::nullopt);
        QCOMPARE(number("SELECT ygzcr FROM tz_qiye"), std::nullopt);
    }
};

QTEST_MAIN(WarehouseWindowsTest)
#include "test_warehouse_windows.moc"
