#include "../core/documents/SurveyRows.h"
#include "RecordWindowDriver.h"
#include "ui/records/EnterpriseDocuments.h"
#include "ui/records/QIYEFrm.h"
#include "ui/records/SearchForm.h"

#include <QListWidget>

using namespace veltora;
using test::child;

class EnterpriseDocumentsTest : public QObject {
    Q_OBJECT
private slots:
    void listButtonsWriteLabelsAndWorkbook()
    {
        test::RecordWindowFixture f;
        test::insertRow(f.db(), "tz_qiye", {{"qyzzjgdm", "123456789"}, {"qymc", "测试粮库"}, {"xzqhdm", "410105"}});
        test::addPosition(f.db(), "123456789", "001", "001", "001", "01");
        ui::TQIYEForm list(f.context, f.db(), f.prompter);
        ui::connectEnterpriseDocuments(list, f.db(), f.context, f.prompter);
        QCOMPARE(list.selectedEnterprise(), QString("123456789"));

        const QString labels = QString::fromStdString((f.folder.dir() / "labels.xlsx").string());
        f.prompter.files.enqueue(labels);
        test::click(&list, "BitBtn8");
        QCOMPARE(f.prompter.lastText(), QString("二维码导出成功！"));
        QVERIFY(QFile::exists(labels));

        const QString workbook = QString::fromStdString((f.folder.dir() / "summary.xlsx").string());
        f.prompter.files.enqueue(workbook);
        test::click(&list, "BitBtn5");
        QCOMPARE(f.prompter.lastText(), QString("报表导出成功！"));
        QVERIFY(f.prompter.fileDialogs.last().defaultName.startsWith("测试粮库_汇总报表_"));
        QVERIFY(QFile::exists(workbook));
    }

    void searchWindowHandsTheConditionToTheList()
    {
        test::RecordWindowFixture f;
        QWidget list;
        search::SqlCondition received;
        QString text;
        ui::openSearchWindow(&list, f.context.appDir, "tz_kudian", f.prompter,
                             [&](const search::SqlCondition& condition, const QString& shown) {
                                 received = condition;
                                 text = shown;
                             });
        auto* form = list.findChild<ui::TSearchForm*>();
        QVERIFY(form);
        const auto items = form->ZBX->findItems("库区名称", Qt::MatchExactly);
        form->ZBX->setCurrentItem(items.first());
        emit form->ZBX->itemClicked(items.first());
        test::setText(form, "Val", "一库");
        test::click(form, "Button2");
        test::click(form, "ButtonOk");
        QCOMPARE(text, QString("kdmc like \"%一库%\""));
        QCOMPARE(QString::fromStdString(received.sql), QString("(\"kdmc\" LIKE ? ESCAPE '\\')"));
    }
};

QTEST_MAIN(EnterpriseDocumentsTest)
#include "test_enterprise_documents.moc"
