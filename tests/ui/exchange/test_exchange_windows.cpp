// The two exchange windows driven through their buttons, with every dialog
// answered by the scripted Prompter.
#include "db/Database.h"
#include "exchange/UploadArchive.h"
#include "shell/RunContext.h"
#include "support/TestFolder.h"
#include "ui/common/ScriptedPrompter.h"
#include "ui/exchange/ImportDataForm.h"
#include "ui/exchange/MakeDataForm.h"
#include "zip/ZipWriter.h"

#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <fstream>

namespace fs = std::filesystem;
using namespace veltora;

namespace {

struct Folder {
    test::TestFolder folder;
    shell::RunContext run;

    explicit Folder(int version, int recordcount = 3000)
    {
        std::ofstream(folder.dir() / "conf.ini") << "[sys]\nversion=" << version << "\n[record]\nrecordcount="
                                                 << recordcount << "\n";
        run.appDir = folder.dir();
        run.settings = shell::Settings::load(folder.dir() / "conf.ini");
    }
    db::Database& db() { return folder.db(); }

    void addEnterprise(const char* code, const char* depotRemark)
    {
        db().prepare("INSERT INTO tz_qiye (qymc, qyzzjgdm, xzqhdm, zdmj) VALUES (?, ?, '110101', NULL)")
            .bindAll(std::string("粮库") + code, code)
            .run();
        db().prepare("INSERT INTO tz_kudian (kdmc, qyzzjgdm, kdbm, kdysbm, remark) VALUES ('一库区', ?, '001', 'A1', ?)")
            .bindAll(code, depotRemark)
            .run();
    }
    std::string count(const char* table)
    {
        auto s = db().prepare(std::string("SELECT COUNT(*) FROM ") + table);
        s.step();
        return s.text(0);
    }
};

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

// Waits until the window's run (if any) has shown its outcome.
void finish(const ui::ExchangeWindow& form) { QTRY_VERIFY_WITH_TIMEOUT(!form.isRunning(), 30000); }

} // namespace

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

        form.BitBtn1->click(); // dialog cancelled: nothing happens
        finish(form);
        QCOMPARE(prompter.messages.size(), 0);
        QVERIFY(prompter.fileDialogs.last().defaultName.startsWith("粮库91000001X_数据_"));

        const auto target = enterprise.folder.dir() / "up";
        prompter.files.enqueue(q(target));
        form.BitBtn1->click();
        finish(form);
        QCOMPARE(prompter.lastText(), QString("文件保存成功！"));
        QCOMPARE(prompter.messages.last().title, QString("提示"));
        QVERIFY(fs::exists(target.string() + ".zip"));
        QVERIFY(form.PB->isHidden());
        QVERIFY(form.BitBtn1->isEnabled() && form.BitBtn2->isEnabled());

        enterprise.db().exec("UPDATE tz_kudian SET remark = ''");
        prompter.files.enqueue(q(enterprise.folder.dir() / "again.zip"));
        form.BitBtn1->click();
        finish(form);
        QCOMPARE(prompter.messages.last().title, QString("错误"));
        QVERIFY(prompter.lastText().startsWith("库区编码为001,且库区原始编码为A1的库区平面示意图没有上传图片"));
        QVERIFY(!fs::exists(enterprise.folder.dir() / "again.zip"));

        prompter.files.enqueue(q(enterprise.folder.dir() / "photos.zip"));
        form.BitBtn2->click();
        finish(form);
        QCOMPARE(prompter.lastText(), QString("文件保存成功！"));
        QVERIFY(prompter.fileDialogs.last().defaultName.startsWith("粮库91000001X_图片_"));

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
        office.addEnterprise("91000001X", "旧");
        ui::ScriptedPrompter prompter;
        ui::TImportDataForm form(office.run, office.db(), prompter);
        QCOMPARE(form.windowTitle(), QString("上报数据入库"));
        QCOMPARE(form.BitBtn2->text(), QString(" 图片入库"));

        form.BitBtn1->click(); // cancelled: compacts, says nothing
        finish(form);
        QCOMPARE(prompter.messages.size(), 0);
        QCOMPARE(prompter.fileDialogs.last().filter, QString("ZIP文件(*.zip)"));

        prompter.files.enqueue(q(archive));
        prompter.answers.enqueue(ui::Answer::Ok);
        form.show();
        form.BitBtn1->click();
        QVERIFY(!form.BitBtn1->isEnabled() && !form.BitBtn2->isEnabled() && form.PB->isVisible());
        QVERIFY(!form.close()); // held back until the import and compaction are done
        QVERIFY(form.isVisible());
        finish(form);
        QTRY_VERIFY(!form.isVisible());
        QCOMPARE(prompter.texts(), QStringList({"91000001X的企业信息已经存在,是否覆盖原有信息？", "文件导入成功！"}));
        QCOMPARE(prompter.messages.first().title, QString("操作提示"));
        QCOMPARE(office.count("tz_qiye"), std::string("1"));
        auto remark = office.db().prepare("SELECT remark FROM tz_kudian");
        QVERIFY(remark.step());
        QCOMPARE(QString::fromStdString(remark.text(0)), QString("照片待补"));
        QVERIFY(form.PB->isHidden() && form.BitBtn1->isEnabled());

        const auto hostile = office.folder.dir() / "temp" / "bad.zip";
        {
            zip::ZipWriter writer(hostile);
            writer.addData("../110101_x.jpg", "x");
            writer.commit();
        }
        prompter.files.enqueue(q(hostile));
        form.BitBtn1->click();
        finish(form);
        QVERIFY(prompter.lastText().startsWith("文件导入失败！"));
        QVERIFY(!fs::exists(office.folder.dir() / "110101_x.jpg"));
    }

    void importPhotoArchive()
    {
        Folder office(1);
        const auto archive = office.folder.dir() / "temp" / "photos.zip";
        {
            zip::ZipWriter writer(archive);
            writer.addData("110101_91000001X_001_p.jpg", "\xFF\xD8\xFF jpeg");
            writer.commit();
        }
        ui::ScriptedPrompter prompter;
        ui::TImportDataForm form(office.run, office.db(), prompter);
        prompter.files.enqueue(q(archive));
        form.BitBtn2->click();
        finish(form);
        QCOMPARE(prompter.lastText(), QString("文件导入成功！"));
        QVERIFY(fs::exists(office.folder.dir() / "upload/images/北京市/市辖区/东城区/110101_91000001X_001_p.jpg"));
    }
};

QTEST_MAIN(ExchangeWindowsTest)
#include "test_exchange_windows.moc"
