// The photo dialog of the record editors opens in the folder of the last
// photo chosen, in this run and the next: the folder is kept with the other
// kinds' in the user's settings.
#include "RecordWindowDriver.h"
#include "ui/common/QtPrompter.h"
#include "ui/records/CFEditFrm.h"

#include <QFileDialog>
#include <QTimer>

#include <functional>

using namespace veltora;

namespace {

// Clicks the warehouse editor's 选择 and lets `answer` deal with the photo dialog it opens.
void choosePhoto(test::RecordWindowFixture& f, ui::Prompter& prompter, const std::function<void(QFileDialog&)>& answer)
{
    ui::TCFEditForm editor(f.context, f.db(), prompter, "12345678X", "001", "东库", "", "110101");
    editor.show();
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        answer(*dialog);
        answered = true;
    });
    test::click(&editor, "BitBtn3");
    QVERIFY(answered);
}

} // namespace

class PhotoFolderTest : public QObject {
    Q_OBJECT

    QTemporaryDir settings_;

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName("veltora-test");
        QCoreApplication::setApplicationName("photo-folder");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    }

    void theNextRunStartsInTheLastPhotosFolder()
    {
        test::RecordWindowFixture f;
        f.db().exec("INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) VALUES ('12345678X', '甲粮库', '110101');"
                    "INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc, xzqhdm) VALUES ('12345678X', '001', '东库', '110101');");
        const QString site = QString::fromStdString((f.folder.dir() / "现场照片").string());
        QVERIFY(QDir().mkpath(site));
        const QString photo = site + "/一号仓.jpg"; // taken in Beijing, where the record lies
        QVERIFY(QFile::copy(QString::fromStdString((test::TestFolder::fixtures() / "photos/app0_app1_le.jpg").string()), photo));
        {
            ui::QtPrompter firstRun;
            choosePhoto(f, firstRun, [&](QFileDialog& dialog) {
                QVERIFY(dialog.directory().absolutePath() != site);
                dialog.selectFile(photo);
                static_cast<QDialog&>(dialog).accept(); // QFileDialog checks the file, then closes
            });
        }
        ui::QtPrompter nextRun; // reads the settings afresh
        QString startedIn;
        choosePhoto(f, nextRun, [&](QFileDialog& dialog) {
            startedIn = dialog.directory().absolutePath();
            dialog.reject();
        });
        QCOMPARE(startedIn, site);
    }
};

QTEST_MAIN(PhotoFolderTest)
#include "test_photo_folder.moc"
