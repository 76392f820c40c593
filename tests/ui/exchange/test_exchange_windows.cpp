// The two exchange windows driven through their buttons, with every dialog
// answered by the scripted Prompter; the import's account and history windows.
#include "db/Database.h"
#include "exchange/UploadArchive.h"
#include "sheets/XlsxReader.h"
#include "shell/RunContext.h"
#include "support/TestFolder.h"
#include "support/WorkbookDump.h"
#include "ui/common/ScriptedPrompter.h"
#include "ui/exchange/ImportAccountForm.h"
#include "ui/exchange/ImportDataForm.h"
#include "ui/exchange/ImportHistoryForm.h"
#include "ui/exchange/MakeDataForm.h"
#include "zip/ZipWriter.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QSignalSpy>
#include <QtTest>

#include <fstream>

namespace fs = std::filesystem;
using namespace veltora;

namespace {

struct Folder {
    test::TestFolder folder;
    shell::RunContext run;

    // Writes conf.ini with a [sys] version and a [record] recordcount, then loads it through
    // shell::Settings::load, so the window reads its edition from a real settings file.
    // recordcount defaults to 3000, and the tests here pass only the version: 0 for an enterprise
    // program and 1 for an office.
    explicit Folder(int version, int recordcount = 3000)
    {
        std::ofstream(folder.dir() / "conf.ini") << "[sys]\nversion=" << version << "\n[record]\nrecordcount="
                                                 << recordcount << "\n";
        run.appDir = folder.dir();
        // The settings file is complete by now: the temporary ofstream above is destroyed, and so
        // flushed, at the end of its own statement.
        run.settings = shell::Settings::load(folder.dir() / "conf.ini");
    }
    // Tests query this database directly to check what a run stored or left alone.
    db::Database& db() { return folder.db(); }

    // Adds one tz_qiye row whose qymc is "粮库" plus the code, and one tz_kudian row for it with
    // kdbm 001 and kdysbm A1. For example, code 91000001X gives the name 粮库91000001X, which the
    // tests expect in proposed file names and in the history. depotRemark goes into remark, which
    // later decides whether a data archive can be made.
    void addEnterprise(const char* code, const char* depotRemark)
    {
        db().prepare("INSERT INTO tz_qiye (qymc, qyzzjgdm, xzqhdm, zdmj) VALUES (?, ?, '110101', NULL)")
            .bindAll(std::string("粮库") + code, code)
            .run();
        db().prepare("INSERT INTO tz_kudian (kdmc, qyzzjgdm, kdbm, kdysbm, remark) VALUES ('一库区', ?, '001', 'A1', ?)")
            .bindAll(code, depotRemark)
            .run();
    }
    // Returns COUNT(*) as text through text(0), so callers compare it with std::string literals
    // such as "3".
    std::string count(const char* table)
    {
        auto s = db().prepare(std::string("SELECT COUNT(*) FROM ") + table);
        // step() must run before column 0 can be read. Its result goes unchecked because COUNT(*)
        // without GROUP BY always yields exactly one row.
        s.step();
        return s.text(0);
    }
};

// Gives a path in the QString form that the ScriptedPrompter's files and fileLists queues take as
// the user's choice.
QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

// Waits until the window's run (if any) has shown its outcome.
void finish(const ui::ExchangeWindow& form) { QTRY_VERIFY_WITH_TIMEOUT(!form.isRunning(), 30000); }

// An upload archive of one enterprise, made by an enterprise's program.
void makeArchive(const char* code, const fs::path& target)
{
    // The archive is made in its own throwaway version-0 Folder, so the office under test receives
    // only the zip file, never the source records.
    Folder enterprise(0);
    enterprise.addEnterprise(code, "照片待补");
    // QVERIFY returns from this void helper on failure, so the failure is recorded but the calling
    // test goes on.
    QVERIFY(!exchange::makeUploadArchive(enterprise.run, enterprise.db(), target).failed());
}

// An archive whose entry climbs out of the work folder: refused whole.
void makeHostileArchive(const fs::path& target)
{
    // Builds a zip by hand with a single entry named "../110101_x.jpg". importSeveralArchives
    // expects it to be refused and checks that 110101_x.jpg never appears in the office folder.
    zip::ZipWriter writer(target);
    writer.addData("../110101_x.jpg", "x");
    writer.commit();
}

// The account the last run of `form` showed.
ui::TImportAccountForm* lastAccount(const ui::TImportDataForm& form)
{
    // Every run adds a new TImportAccountForm child, and the newest is taken as the last one
    // found. The result is nullptr when no run has shown an account yet, for example after a
    // cancelled file dialog.
    const auto accounts = form.findChildren<ui::TImportAccountForm*>();
    return accounts.isEmpty() ? nullptr : accounts.last();
}

// The account's rows as "文件 企业代码 动作", and the reasons apart.
QStringList actions(const ui::TImportAccountForm& account)
{
    // Columns 0, 1 and 3 are joined with single spaces, so an archive without an enterprise code
    // gives a double space, as in "bad.zip  拒绝". Column 2 (the stored name) and column 4 (the
    // reason) are left out.
    QStringList rows;
    const auto* model = account.AccountTable->model();
    auto text = [model](int row, int column) { return model->index(row, column).data().toString(); };
    for (int r = 0; r < model->rowCount(); ++r)
        rows.append(QStringList{text(r, 0), text(r, 1), text(r, 3)}.join(' '));
    return rows;
}
// Reads column 4 of the given row; rows follow the order in which the archives were processed.
QString reason(const ui::TImportAccountForm& account, int row)
{
    return account.AccountTable->model()->index(row, 4).data().toString();
}

// Returns an empty array when the file cannot be opened. The preview test compares the database
// file's bytes before and after the preview run.
QByteArray fileBytes(const fs::path& file)
{
    QFile in(q(file));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

} // namespace

// Each slot drives a real window through its buttons. Every dialog takes its answer from a
// ScriptedPrompter queue (answers, files, fileLists), which must be filled before the click. A
// dialog that meets an empty queue behaves as cancelled.
class ExchangeWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void makeUploadArchive()
    {
        Folder enterprise(0);
        enterprise.addEnterprise("91000001X", "照片待补");
        ui::ScriptedPrompter prompter;
        ui::TMakeDataForm form(enterprise.run, enterprise.db(), prompter);
        QCOMPARE(form.windowTitle(), QString("制作上报文件"));
        QVERIFY(!form.BitBtn2->isHidden());
        QVERIFY(form.PB->isHidden());

        // The data checks run first: the bare records have errors. "否" reviews them instead.
        QSignalSpy review(&form, &ui::TMakeDataForm::qualityReviewRequested);
        // "否" to the quality question makes the form emit qualityReviewRequested and stop before
        // any file dialog.
        prompter.answers.enqueue(ui::Answer::No);
        form.BitBtn1->click();
        finish(form);
        QCOMPARE(review.count(), 1);
        QCOMPARE(prompter.fileDialogs.size(), 0);
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages.last().buttons, ui::Buttons::YesNo);
        QCOMPARE(prompter.messages.last().defaultButton, std::optional(ui::Answer::No)); // a reflexive Enter ships nothing
        QVERIFY2(prompter.lastText().startsWith("数据质量检查发现 "), qPrintable(prompter.lastText()));
        QVERIFY2(prompter.lastText().contains("\n91000001X："), qPrintable(prompter.lastText()));

        // The quality question comes on every click of BitBtn1, so each later attempt also queues
        // its own Yes.
        prompter.answers.enqueue(ui::Answer::Yes); // "是": on, and the file dialog is cancelled
        form.BitBtn1->click();
        finish(form);
        QCOMPARE(prompter.messages.size(), 2);
        QCOMPARE(review.count(), 1);
        // The dialog was cancelled, yet its proposed name is recorded: qymc followed by "_数据_".
        QVERIFY(prompter.fileDialogs.last().defaultName.startsWith("粮库91000001X_数据_"));

        const auto target = enterprise.folder.dir() / "up";
        // The name is chosen without an extension; the form appends .zip, as the next check shows.
        prompter.files.enqueue(q(target));
        prompter.answers.enqueue(ui::Answer::Yes);
        form.BitBtn1->click();
        finish(form);
        QCOMPARE(prompter.lastText(), QString("文件保存成功！"));
        QCOMPARE(prompter.messages.last().title, QString("提示"));
        QVERIFY(fs::exists(target.string() + ".zip"));
        // After a successful save, the progress bar is hidden again and both buttons are enabled
        // again.
        QVERIFY(form.PB->isHidden());
        QVERIFY(form.BitBtn1->isEnabled() && form.BitBtn2->isEnabled());

        // In this test, an empty depot remark makes the same data fail with the
        // missing-plan-picture error under the title 错误, and no again.zip is written.
        enterprise.db().exec("UPDATE tz_kudian SET remark = ''");
        prompter.files.enqueue(q(enterprise.folder.dir() / "again.zip"));
        prompter.answers.enqueue(ui::Answer::Yes);
        form.BitBtn1->click();
        finish(form);
        QCOMPARE(prompter.messages.last().title, QString("错误"));
        QVERIFY(prompter.lastText().startsWith("库区编码为001,且库区原始编码为A1的库区平面示意图没有上传图片"));
        QVERIFY(!fs::exists(enterprise.folder.dir() / "again.zip"));

        // Only a file is queued for the photo archive, since BitBtn2 asks no quality question
        // before its save dialog.
        prompter.files.enqueue(q(enterprise.folder.dir() / "photos.zip"));
        form.BitBtn2->click();
        finish(form);
        QCOMPARE(prompter.lastText(), QString("文件保存成功！"));
        QVERIFY(prompter.fileDialogs.last().defaultName.startsWith("粮库91000001X_图片_"));

        // A version-1 Folder builds the same form with BitBtn2 hidden; the shared prompter is not
        // consulted.
        Folder office(1);
        ui::TMakeDataForm summary(office.run, office.db(), prompter);
        QVERIFY(summary.BitBtn2->isHidden());
    }

    void importUploadArchive()
    {
        Folder enterprise(0);
        enterprise.addEnterprise("91000001X", "照片待补");
        const auto archive = enterprise.folder.dir() / "up.zip";
        QVERIFY(!exchange::makeUploadArchive(enterprise.run, enterprise.db(), archive).failed());

        Folder office(1);
        // The office already holds the same code with remark "旧", so the import must ask about
        // overwriting it and then replace it.
        office.addEnterprise("91000001X", "旧");
        ui::ScriptedPrompter prompter;
        ui::TImportDataForm form(office.run, office.db(), prompter);
        QCOMPARE(form.windowTitle(), QString("上报数据入库"));
        QCOMPARE(form.BitBtn2->text(), QString(" 图片入库"));

        form.BitBtn1->click(); // cancelled: compacts, says nothing
        finish(form);
        QCOMPARE(prompter.messages.size(), 0);
        // Even the cancelled open dialog is recorded, along with its zip filter.
        QCOMPARE(prompter.fileDialogs.last().filter, QString("ZIP文件(*.zip)"));
        QVERIFY(!lastAccount(form));

        prompter.fileLists.enqueue({q(archive)});
        prompter.answers.enqueue(ui::Answer::Ok);
        // The form is shown so that its visibility and close() can be tested while the run is
        // still going.
        form.show();
        form.BitBtn1->click();
        // These checks come straight after the click, before finish(), so every action button is
        // found disabled while the run is active.
        for (auto* button : {form.BitBtn1, form.BitBtn2, form.FolderButton, form.PreviewButton, form.PhotoFolderButton,
                             form.HistoryButton})
            QVERIFY(!button->isEnabled());
        QVERIFY(form.PB->isVisible());
        QVERIFY(!form.close()); // held back until the import and compaction are done
        QVERIFY(form.isVisible());
        finish(form);
        // QTRY polls because the held-back close only takes effect once the run has ended.
        QTRY_VERIFY(!form.isVisible());
        QCOMPARE(prompter.texts(), QStringList({"91000001X的企业信息已经存在,是否覆盖原有信息？"}));
        QCOMPARE(prompter.messages.first().title, QString("操作提示"));
        auto* account = lastAccount(form);
        QVERIFY(account);
        QCOMPARE(account->windowTitle(), QString("导入结果"));
        QCOMPARE(actions(*account), QStringList({"up.zip 91000001X 替换"}));
        QCOMPARE(office.count("tz_qiye"), std::string("1"));
        // The stored remark is now "照片待补" from the archive, not "旧", so the depot row was replaced
        // along with the enterprise.
        auto remark = office.db().prepare("SELECT remark FROM tz_kudian");
        QVERIFY(remark.step());
        QCOMPARE(QString::fromStdString(remark.text(0)), QString("照片待补"));
        QVERIFY(form.PB->isHidden() && form.BitBtn1->isEnabled());
    }

    // Archives chosen together (or a folder of them) each land or are refused
    // with their reason; the account names every one, saves as a workbook, and
    // the history lists what landed. An archive imported before is asked for,
    // and one answered No is listed as not imported again.
    void importSeveralArchives()
    {
        Folder office(1);
        const auto batch = office.folder.dir() / "batch";
        fs::create_directories(batch);
        makeArchive("91000001X", batch / "a.zip");
        makeArchive("91000002Y", batch / "b.zip");
        makeHostileArchive(batch / "bad.zip");
        makeArchive("91000003Z", batch / "c.zip");
        ui::ScriptedPrompter prompter;
        ui::TImportDataForm form(office.run, office.db(), prompter);

        prompter.fileLists.enqueue({q(batch / "a.zip"), q(batch / "b.zip"), q(batch / "bad.zip"), q(batch / "c.zip")});
        form.BitBtn1->click();
        finish(form);
        QCOMPARE(prompter.messages.size(), 0);
        auto* account = lastAccount(form);
        QVERIFY(account);
        QCOMPARE(actions(*account), QStringList({"a.zip 91000001X 新增", "b.zip 91000002Y 新增", "bad.zip  拒绝",
                                                 "c.zip 91000003Z 新增"}));
        // The reason begins with the failure text and then the archive's file name.
        QVERIFY(reason(*account, 2).startsWith("文件导入失败！\nbad.zip: "));
        QCOMPARE(account->AccountTable->model()->index(0, 2).data().toString(), QString("粮库91000001X"));
        QCOMPARE(account->ArchiveTable->rowCount(), 4);
        QCOMPARE(account->ArchiveTable->item(0, 3)->text(), QString("企业 1，库区 1")); // record names, parent first
        // The closing summary counts 4 archives = 3 imported + 1 refused + 0 not imported again.
        QVERIFY(account->ClosingLabel->text().startsWith("共4个数据包：导入3个，拒绝1个，未再导入0个。"));
        QVERIFY(account->ClosingLabel->text().contains("压缩"));
        QCOMPARE(office.count("tz_qiye"), std::string("3"));
        // The refused entry was not extracted into the office folder.
        QVERIFY(!fs::exists(office.folder.dir() / "110101_x.jpg"));

        const auto saved = office.folder.dir() / "account.xlsx";
        prompter.files.enqueue(q(saved));
        account->SaveButton->click();
        QCOMPARE(prompter.lastText(), QString("保存成功！"));
        // Cells are addressed 1-based as (row, column), with headings in row 1. Rows 2 to 5 are
        // the four archives, and sheet columns 1, 2 and 4 match model columns 0, 1 and 3.
        const auto sheet = sheets::XlsxReader(saved).sheetAt(0, {20, 5});
        QCOMPARE(sheet.cell(1, 4), std::string("动作"));
        QStringList savedRows;
        for (int r = 2; r <= 5; ++r)
            savedRows.append(QString::fromStdString(sheet.cell(r, 1) + " " + sheet.cell(r, 2) + " " + sheet.cell(r, 4)));
        QCOMPARE(savedRows, actions(*account));
        // The second sheet lists the records per archive, parent first: its name in column 3 and
        // its count in column 4.
        const auto archives = sheets::XlsxReader(saved).sheetAt(1, {20, 5});
        QCOMPARE(archives.cell(1, 3), std::string("记录"));
        QCOMPARE(archives.cell(2, 3) + " " + archives.cell(2, 4), std::string("企业 1"));
        QCOMPARE(archives.cell(3, 3) + " " + archives.cell(3, 4), std::string("库区 1"));
        // Both sheets repeat row 1 as the print title on every page, and the 企业 sheet is fitted to
        // one page wide.
        const auto print = test::WorkbookDump::read(saved).prints;
        QCOMPARE(print.at("企业").titleRows, std::string("$1:$1"));
        QCOMPARE(print.at("数据包").titleRows, std::string("$1:$1"));
        QCOMPARE(print.at("企业").fitWidth, std::string("1"));

        form.HistoryButton->click();
        auto* history = form.findChild<ui::TImportHistoryForm*>();
        QVERIFY(history);
        // Only the three archives that landed appear; the refused bad.zip is left out.
        QCOMPARE(history->HistoryTable->rowCount(), 3);
        QStringList headings;
        for (int c = 0; c < history->HistoryTable->columnCount(); ++c)
            headings.append(history->HistoryTable->horizontalHeaderItem(c)->text());
        QCOMPARE(headings, QStringList({"导入时间", "文件", "结果", "企业数"}));
        QStringList historyFiles;
        // The history's row order is not asserted. Each row is matched to its file through the
        // enterprise code shown once the row is selected, and the rows are sorted before they are
        // compared.
        for (int r = 0; r < 3; ++r) {
            historyFiles.append(history->HistoryTable->item(r, 1)->text() + " " +
                                history->HistoryTable->item(r, 2)->text() + " " +
                                history->HistoryTable->item(r, 3)->text());
            // The selected archive's enterprises, by code and stored name, in the pane below.
            history->HistoryTable->selectRow(r);
            QCOMPARE(history->EnterpriseTable->rowCount(), 1);
            const QString code = history->EnterpriseTable->item(0, 0)->text();
            QCOMPARE(history->EnterpriseTable->item(0, 1)->text(), "粮库" + code);
            QVERIFY(history->HistoryTable->item(r, 1)->text() ==
                    QString(code == "91000001X" ? "a.zip" : code == "91000002Y" ? "b.zip" : "c.zip"));
        }
        historyFiles.sort();
        QCOMPARE(historyFiles, QStringList({"a.zip 文件导入成功！ 1", "b.zip 文件导入成功！ 1", "c.zip 文件导入成功！ 1"}));

        // The whole folder again, in name order: a.zip is imported again, b.zip and c.zip not.
        prompter.files.enqueue(q(batch));
        prompter.answers.enqueue(ui::Answer::Yes); // import a.zip again
        prompter.answers.enqueue(ui::Answer::Ok);  // and replace its stored enterprise
        form.FolderButton->click();
        finish(form);
        // The messages run in this order: [0] the save message, [1] a.zip again?, [2] overwrite,
        // [3] b.zip again?, [4] c.zip again?. The queue is empty for [3] and [4], so b.zip and
        // c.zip are kept (保留).
        QCOMPARE(prompter.messages.size(), 5); // the saved message, three times "again?", one overwrite
        QVERIFY(QRegularExpression("^数据包“a.zip”已于\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d导入过，是否再次导入？$")
                    .match(prompter.messages[1].text)
                    .hasMatch());
        QCOMPARE(prompter.messages[2].text, QString("91000001X的企业信息已经存在,是否覆盖原有信息？"));
        QVERIFY(prompter.messages[4].text.startsWith("数据包“c.zip”"));
        account = lastAccount(form);
        // bad.zip was never imported, so no question is asked about it and it is refused again.
        QCOMPARE(actions(*account), QStringList({"a.zip 91000001X 替换", "b.zip  保留", "bad.zip  拒绝", "c.zip  保留"}));
        QVERIFY(reason(*account, 1).startsWith("该数据包已经导入过，未再导入（"));
        QVERIFY(reason(*account, 0).startsWith("已于"));
        QVERIFY(account->ClosingLabel->text().startsWith("共4个数据包：导入1个，拒绝1个，未再导入2个。"));

        // A folder without archives, or one that cannot be read, is said so; no run starts.
        fs::create_directories(office.folder.dir() / "empty");
        // Each case expects an immediate message and no run, so no finish() call is needed.
        const struct {
            fs::path folder;
            QString message;
        } unusable[] = {{office.folder.dir() / "empty", "该文件夹中没有数据包（*.zip）。"},
                        {office.folder.dir() / "missing", "无法读取文件夹“" + q(office.folder.dir() / "missing") + "”。"}};
        for (const auto& c : unusable) {
            prompter.files.enqueue(q(c.folder));
            form.FolderButton->click();
            QCOMPARE(prompter.lastText(), c.message);
            QVERIFY(!form.isRunning());
        }
    }

    // A preview changes nothing (the database file stays byte for byte) and
    // shows the actions the real run then takes, a newer stored enterprise
    // included.
    void previewForetellsTheRun()
    {
        Folder office(1);
        office.addEnterprise("91000001X", "旧");
        // Gives the stored enterprise a fixed xgsj. The preview reports row 0 with the reason
        // 库中记录较新.
        office.db().exec("UPDATE tz_qiye SET xgsj = '2025-01-01 00:00:00'");
        const auto batch = office.folder.dir() / "batch";
        fs::create_directories(batch);
        makeArchive("91000001X", batch / "a.zip");
        makeArchive("91000002Y", batch / "b.zip");
        const QStringList chosen{q(batch / "a.zip"), q(batch / "b.zip")};
        ui::ScriptedPrompter prompter;
        ui::TImportDataForm form(office.run, office.db(), prompter);

        // A byte snapshot of the database file, compared after the preview to show nothing was
        // written.
        const QByteArray before = fileBytes(office.folder.databaseFile());
        prompter.fileLists.enqueue(chosen);
        form.PreviewButton->click();
        finish(form);
        QCOMPARE(prompter.messages.size(), 0); // the preview asks nothing
        QCOMPARE(fileBytes(office.folder.databaseFile()), before);
        QCOMPARE(office.count("tz_qiye"), std::string("1"));
        auto* preview = lastAccount(form);
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), QString("导入预览"));
        QCOMPARE(actions(*preview), QStringList({"a.zip 91000001X 替换", "b.zip 91000002Y 新增"}));
        QCOMPARE(reason(*preview, 0), QString("库中记录较新"));
        QVERIFY(preview->ClosingLabel->text().contains("预览完成，数据库未作改动"));

        // The preview used up the queued list, so it is queued again. Ok answers the overwrite
        // question that the real run asks but the preview did not.
        prompter.fileLists.enqueue(chosen);
        prompter.answers.enqueue(ui::Answer::Ok);
        form.BitBtn1->click();
        finish(form);
        auto* real = lastAccount(form);
        // The real run shows a new account window rather than reusing the preview's.
        QVERIFY(real != preview);
        QCOMPARE(actions(*real), actions(*preview));
        QCOMPARE(office.count("tz_qiye"), std::string("2"));
    }

    // Photo archives chosen together, or every one of a folder, are filed
    // and accounted for like upload archives; one without photos is refused.
    void importPhotoArchives()
    {
        Folder office(1);
        const auto batch = office.folder.dir() / "photos";
        fs::create_directories(batch);
        // One real JPEG is stored under three names; zip i holds names[i].
        const std::string jpeg = test::bytesOf(test::TestFolder::fixtures() / "photos" / "no_exif.jpg");
        const std::string names[] = {"110101_91000001X_001_p.jpg", "110101_91000001X_001_n.jpg",
                                     "110101_91000001X_001_001_f.jpg"};
        for (int i = 0; i < 3; ++i) {
            zip::ZipWriter writer(batch / (std::to_string(i) + ".zip"));
            writer.addData(names[i], jpeg);
            writer.commit();
        }
        {
            // empty.zip holds only a text file and is refused with the "no file found" reason.
            zip::ZipWriter writer(batch / "empty.zip");
            writer.addData("readme.txt", "no photo");
            writer.commit();
        }
        // The folder where the filed photos for region 110101 are expected.
        const fs::path images = office.folder.dir() / "upload/images/北京市/市辖区/东城区";
        ui::ScriptedPrompter prompter;
        ui::TImportDataForm form(office.run, office.db(), prompter);

        prompter.fileLists.enqueue({q(batch / "0.zip"), q(batch / "1.zip")});
        form.BitBtn2->click();
        finish(form);
        QCOMPARE(prompter.fileDialogs.last().filter, QString("ZIP文件(*.zip)"));
        auto* account = lastAccount(form);
        QVERIFY(account);
        // Photo archives show no enterprise code, hence the double space.
        QCOMPARE(actions(*account), QStringList({"0.zip  新增", "1.zip  新增"}));
        QCOMPARE(account->ClosingLabel->text(), QString("共2个数据包：导入2个，拒绝0个，未再导入0个。"));
        QVERIFY(fs::exists(images / names[0]) && fs::exists(images / names[1]));

        // 0.zip and 1.zip are listed as 新增 again, and no answer is queued for them.
        prompter.files.enqueue(q(batch));
        form.PhotoFolderButton->click();
        finish(form);
        account = lastAccount(form);
        QCOMPARE(actions(*account), QStringList({"0.zip  新增", "1.zip  新增", "2.zip  新增", "empty.zip  拒绝"}));
        QVERIFY(reason(*account, 3).startsWith("没有找到相应文件，导入结束"));
        QCOMPARE(account->ClosingLabel->text(), QString("共4个数据包：导入3个，拒绝1个，未再导入0个。"));
        // ArchiveTable row 2, which is 2.zip holding a single entry, shows 1 in column 2.
        QCOMPARE(account->ArchiveTable->item(2, 2)->text(), QString("1"));
        QVERIFY(fs::exists(images / names[2]));
    }
};

// QTEST_MAIN builds main(), which creates the application and runs each private slot in
// declaration order. The moc include that follows is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(ExchangeWindowsTest)
#include "test_exchange_windows.moc"
