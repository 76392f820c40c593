// The folders file dialogs open in: the last one chosen for the same kind of
// file, never another kind's, kept for the next run of the program; a folder
// removed since counts as none, and a proposed name that names its own folder
// is kept as it is.
#include "ui/common/RecentFolders.h"

#include <QtTest>

using namespace veltora;

class RecentFoldersTest : public QObject {
    Q_OBJECT

private slots:
    void eachKindKeepsItsLastFolderAcrossRuns()
    {
        QTemporaryDir home;
        const QString settings = home.filePath("veltora.conf");
        for (const char* sub : {"报表/河南省", "报表/全国", "全部表格"})
            QVERIFY(QDir(home.path()).mkpath(sub));
        const QString henan = home.filePath("报表/河南省"), national = home.filePath("报表/全国"),
                      allTables = home.filePath("全部表格");
        const QString workbooks = "Excel文件(*.xlsx)", pictures = "PNG图片(*.png)", tables = "选择/保存全部表格";
        {
            ui::RecentFolders recent(settings);
            QCOMPARE(recent.proposedPath(workbooks, "河南省表1.xlsx"), QString("河南省表1.xlsx"));
            recent.rememberFile(workbooks, henan + "/表1.xlsx");
            recent.rememberFolder(tables, allTables + "/");
            QCOMPARE(recent.folderFor(workbooks), henan);
            QCOMPARE(recent.proposedPath(workbooks, "河南省表2.xlsx"), henan + "/河南省表2.xlsx");
            QCOMPARE(recent.proposedPath(pictures, "图表.png"), QString("图表.png"));
            QCOMPARE(recent.proposedPath(workbooks, "/elsewhere/x.xlsx"), QString("/elsewhere/x.xlsx"));
            // A cancelled dialog (nothing chosen) leaves the folder.
            recent.rememberFile(workbooks, {});
            QCOMPARE(recent.folderFor(workbooks), henan);
        }
        {
            // The next run proposes what the last one chose; a new choice replaces it.
            ui::RecentFolders recent(settings);
            QCOMPARE(recent.folderFor(workbooks), henan);
            QCOMPARE(recent.folderFor(tables), allTables);
            QCOMPARE(recent.folderFor(pictures), QString());
            recent.rememberFile(workbooks, national + "/表1.xlsx");
        }
        QVERIFY(QDir(national).removeRecursively());
        ui::RecentFolders recent(settings);
        // The folder is gone: the dialog starts where it would without one.
        QCOMPARE(recent.folderFor(workbooks), QString());
        QCOMPARE(recent.proposedPath(workbooks, "表2.xlsx"), QString("表2.xlsx"));
        QCOMPARE(recent.folderFor(tables), allTables);
    }
};

QTEST_GUILESS_MAIN(RecentFoldersTest)
#include "test_recent_folders.moc"
