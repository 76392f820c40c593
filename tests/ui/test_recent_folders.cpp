// The folders file dialogs open in: the last one chosen for the same kind of
// file, never another kind's, and a proposed name that names its own folder
// kept as it is.
#include "ui/common/RecentFolders.h"

#include <QtTest>

using namespace veltora;

class RecentFoldersTest : public QObject {
    Q_OBJECT

private slots:
    void eachKindKeepsItsLastFolder()
    {
        const QString workbooks = "Excel文件(*.xlsx)", pictures = "PNG图片(*.png)", tables = "选择保存全部表格的文件夹";
        ui::RecentFolders recent;
        QCOMPARE(recent.proposedPath(workbooks, "河南省表1.xlsx"), QString("河南省表1.xlsx"));

        recent.rememberFile(workbooks, "/data/报表/河南省/表1.xlsx");
        recent.rememberFolder(tables, "/data/全部表格/");
        QCOMPARE(recent.folderFor(workbooks), QString("/data/报表/河南省"));
        QCOMPARE(recent.proposedPath(workbooks, "河南省表2.xlsx"), QString("/data/报表/河南省/河南省表2.xlsx"));
        QCOMPARE(recent.proposedPath(pictures, "图表.png"), QString("图表.png"));
        QCOMPARE(recent.folderFor(tables), QString("/data/全部表格"));
        QCOMPARE(recent.proposedPath(workbooks, "/elsewhere/x.xlsx"), QString("/elsewhere/x.xlsx"));

        // A cancelled dialog (nothing chosen) leaves the folder; a new choice replaces it.
        recent.rememberFile(workbooks, {});
        QCOMPARE(recent.folderFor(workbooks), QString("/data/报表/河南省"));
        recent.rememberFile(workbooks, "/data/报表/全国/表1.xlsx");
        QCOMPARE(recent.folderFor(workbooks), QString("/data/报表/全国"));
    }
};

QTEST_GUILESS_MAIN(RecentFoldersTest)
#include "test_recent_folders.moc"
