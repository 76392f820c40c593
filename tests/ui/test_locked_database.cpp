// A window slot that meets a database another program holds: the failure is
// shown through the Prompter, the window keeps what it showed and stays
// usable, and nothing is changed.
#include "RecordWindowDriver.h"
#include "support/RivalProcess.h"
#include "ui/records/KdFrm.h"
#include "ui/records/RecordListGrid.h"

using namespace veltora;

class LockedDatabaseTest : public QObject {
    Q_OBJECT
private slots:
    void depotListQueryReportsALockedDatabase()
    {
        test::RecordWindowFixture f;
        f.db().exec("INSERT INTO tz_qiye (qyzzjgdm, qymc) VALUES ('12345678X', '甲');"
                    "INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc) VALUES ('12345678X', '001', '东库区'),"
                    " ('12345678X', '002', '西库区')");
        ui::TKdForm list(f.context, f.db(), f.prompter, "12345678X");
        QCOMPARE(list.grid()->rowCount(), 2);
        const std::string before = f.text("SELECT group_concat(kdbm || kdmc) FROM tz_kudian");
        {
            // The rival is in the middle of writing and holds the file exclusively.
            test::RivalProcess rival(f.folder.databaseFile(), test::RivalProcess::Hold::WriteTransaction);
            QVERIFY(rival.holding());
            QVERIFY(rival.run("COMMIT; BEGIN EXCLUSIVE"));
            test::setText(&list, "Edit1", "001");
            test::click(&list, "BitBtn1");
            QCOMPARE(f.prompter.messages.size(), 1);
            QCOMPARE(f.prompter.lastText(), QString("数据库正被其他程序使用，请稍后再试。"));
            QCOMPARE(f.prompter.messages.last().title, QString("提示"));
            QCOMPARE(list.grid()->rowCount(), 2);
        }
        // The other program is gone: the same button works again.
        test::click(&list, "BitBtn1");
        QCOMPARE(f.prompter.messages.size(), 1);
        QCOMPARE(list.grid()->rowCount(), 1);
        QCOMPARE(f.text("SELECT group_concat(kdbm || kdmc) FROM tz_kudian"), before);
    }
};

QTEST_MAIN(LockedDatabaseTest)
#include "test_locked_database.moc"
