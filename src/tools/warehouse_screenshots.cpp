// veltora-screenshots OUTDIR: renders the warehouse editor, the bays
// and cargo positions window and the tank editor offscreen, filled with a
// sample depot, into OUTDIR/warehouse-editor.png, OUTDIR/bays-and-positions.png
// and OUTDIR/tank-editor.png, for the README.
#include "Screenshots.h"
#include "db/Database.h"
#include "records/BaysAndPositions.h"
#include "records/TankStore.h"
#include "records/WarehouseStore.h"
#include "shell/ProgramFolder.h"
#include "shell/RunContext.h"
#include "ui/common/QtPrompter.h"
#include "ui/records/AJHWFrm.h"
#include "ui/records/CFEditFrm.h"
#include "ui/records/YGEditFrm.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <iostream>

using namespace veltora;

namespace {

// The picture of a window under a plain title bar carrying its caption, as a
// desktop would frame it (an offscreen grab has no frame).
QPixmap framedWindow(QWidget& window)
{
    // Shown and processed before the grab so the window is laid out and painted. The grab then
    // gets framed's caption bar, since an offscreen grab has none.
    window.show();
    QApplication::processEvents();
    return framed(window.grab(), window.windowTitle());
}

// The enterprise and depot rows go in as plain SQL, so the key pair '71093243X'/'001' exists
// before the warehouse, its bays and positions, and the tank are saved under it.
void fillSampleDepot(db::Database& db)
{
    db.exec(R"sql(
        INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) VALUES ('71093243X', '城东国家粮食储备库', '110101');
        INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc, xzqhdm) VALUES ('71093243X', '001', '城东一库区', '110101');
    )sql");
    // Each coded field is given as a pair of a code and a text.
    records::WarehouseFields w;
    w.qyzzjgdm = "71093243X";
    w.kdbm = "001";
    w.cfbm = "001";
    w.cfmc = "一号平房仓";
    w.jsnd = "2012";
    w.cflx = {"01", "平房仓"};
    w.cfjgDm = {"01", "钢混"};
    w.cfjgQt = {"03", "砖混"};
    w.cfjgWd = {"01", "钢混"};
    w.zyyw = {"01", "储备"};
    w.cfzt = {"01", "完好可用"};
    w.cfsyqk = {"01", "已装粮"};
    w.sjcr = "6000";
    w.shjcr = "5800";
    w.cncd = "60";
    w.cnkd = "24";
    w.ykgd = "8.5";
    w.zlxgd = "6";
    w.jsjcw = w.jxtf = w.hlxz = true;
    w.remark = "照片待补拍，已向库区申请";
    w.jd = "116.416357";
    w.wd = "39.928353";
    records::saveWarehouse(db, {}, w);
    // The bay and position saves below are keyed by this qyzzjgdm, kdbm and cfbm triple of the
    // warehouse just saved.
    const records::WarehouseOfBays bays{"71093243X", "001", "001"};
    records::saveBay(db, bays, "002", "二号廒间", "北侧");
    records::savePosition(db, bays, "001", "02", "二号货位", "");
    records::savePosition(db, bays, "001", "03", "三号货位", "靠近仓门");

    records::TankFields t;
    t.qyzzjgdm = "71093243X";
    t.kdbm = "001";
    t.ygbm = "001";
    t.ygmc = "一号油罐";
    t.jsnd = "2015";
    t.yggg = {"03", "1000-5000吨"};
    t.zyyw = {"01", "储备"};
    t.ygzt = {"01", "完好可用"};
    t.syqk = {"01", "已装油"};
    t.sjgr = "3000";
    t.shjgr = "2800";
    t.zj = "18.5";
    t.zygd = "11";
    t.zgd = "12.5";
    t.cwzz = t.ywzz = true;
    t.remark = "照片待补拍，已向库区申请";
    t.jd = "116.417012";
    t.wd = "39.927640";
    records::saveTank(db, {}, t);
}

} // namespace

// Fills a fresh temporary program folder with the sample depot. It then opens three windows on the
// same keys and grabs them in order into outDir.
int renderWarehouseScreenshots(const QString& outDir)
{
    QApplication::setFont(QFont("WenQuanYi Micro Hei", 10));

    QTemporaryDir folder;
    shell::RunContext run;
    run.appDir = folder.path().toStdString();
    shell::initialiseAppDir(run.appDir, shell::deliveredDir());
    db::Database db(run.databaseFile());
    fillSampleDepot(db);
    ui::QtPrompter prompter;

    // The warehouse and tank editors get the depot's name and xzqhdm "110101" as inserted by
    // fillSampleDepot. The bays window takes only the three keys.
    ui::TCFEditForm warehouse(run, db, prompter, "71093243X", "001", "城东一库区", "001", "110101");
    ui::TAJHWForm bays(run, db, prompter, "71093243X", "001", "001");
    ui::TYGEditForm tank(run, db, prompter, "71093243X", "001", "城东一库区", "001", "110101");
    const std::pair<QWidget*, const char*> shots[] = {
        {&warehouse, "/warehouse-editor.png"}, {&bays, "/bays-and-positions.png"}, {&tank, "/tank-editor.png"}};
    // Returns 1 at the first file that cannot be written, so the files after it are not attempted.
    for (auto [window, file] : shots)
        if (!framedWindow(*window).save(outDir + file)) {
            std::cerr << "cannot write " << (outDir + file).toStdString() << "\n";
            return 1;
        }
    return 0;
}
