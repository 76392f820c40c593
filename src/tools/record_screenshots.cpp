// Renders the enterprise and depot editors, filled with a sample record, into
// PNG files for the documentation: veltora-screenshots OUTDIR.
// Run offscreen (QT_QPA_PLATFORM=offscreen) with a CJK font installed.
#include "Screenshots.h"
#include "db/Database.h"
#include "records/Depot.h"
#include "records/Enterprise.h"
#include "records/Indicators.h"
#include "shell/ProgramFolder.h"
#include "shell/RunContext.h"
#include "ui/common/QtPrompter.h"
#include "ui/records/KdEditFrm.h"
#include "ui/records/QIYEEditFrm.h"

#include <QApplication>
#include <QFont>
#include <QPixmap>
#include <QTemporaryDir>

#include <iostream>

using namespace veltora;

namespace {

// A fully filled enterprise, so every field of its editor shows a value. Its qyzzjgdm matches the
// depots, the rows inserted below and the key the editor is opened with.
records::Enterprise sampleEnterprise()
{
    records::Enterprise e;
    e.qymc = "郑州金粮国家粮食储备库有限公司";
    e.qyzzjgdm = "41010523X";
    e.xzqhdm = "410105";
    e.sheng = "河南省";
    e.shi = "郑州市";
    e.xian = "金水区";
    e.yzbm = "450008";
    e.xxdz = "河南省郑州市金水区丰庆路128号";
    e.qyxzbh = "01";
    e.qyxzmc = "国有企业";
    e.jyywlxbh = "01";
    e.jyywlxmc = "收储";
    e.lsgx = "中央企业";
    e.yqmc = "中国储备粮管理总公司";
    e.fgs = "河南分公司";
    e.sjdw = "中储粮河南分公司";
    e.gnsx_zxlk = true;
    e.gnsx_wljd = true;
    e.bzzj_gj = true;
    e.fddbr = "张建国";
    e.lxdh = "0371-65551234";
    e.fax = "0371-65551235";
    e.qyyx = "jinliang@example.cn";
    e.tbr = "李娜";
    e.shr = "王强";
    e.tbsj = "2026-12-01 09:30:00";
    e.remark = "2025年完成两栋平房仓维修改造";
    e.cyry = "126";
    e.bgy = "32";
    e.czlybgy = "28";
    e.jhyy = "9";
    e.czlyzljyy = "7";
    return e;
}

// A depot under that enterprise. kdbm picks the depot and goes into both image paths, and scale
// multiplies only the areas and capacities. For example, scale 2 gives tdxz_hb 104000 and zdmj
// 140000, while hgsbsl stays 2.
records::Depot sampleDepot(const std::string& kdbm, const std::string& name, int scale)
{
    records::Depot d;
    d.kdmc = name;
    d.qyzzjgdm = "41010523X";
    d.kdbm = kdbm;
    d.xzqhdm = "410105";
    d.sheng = "河南省";
    d.shi = "郑州市";
    d.xian = "金水区";
    d.yzbm = "450008";
    d.xxdz = "河南省郑州市金水区丰庆路128号";
    d.qyjd = "113.6852";
    d.qywd = "34.8127";
    d.remark = "";
    d.tbr = "李娜";
    d.shr = "王强";
    d.tbsj = "2026-12-01 09:30:00";
    d.kdsypath = "upload/images/河南省/郑州市/金水区/410105_41010523X_" + kdbm + "_p.jpg";
    d.kdqmpath = "upload/images/河南省/郑州市/金水区/410105_41010523X_" + kdbm + "_n.jpg";
    // Areas and capacities grow with `scale`; counts and flags do not.
    const std::pair<const char*, int> measures[] = {
        {"tdxz_hb", 52000}, {"tdxz_cr", 18000}, {"tdxz_qt", 0}, {"kdmj", 3500}, {"tdjz", 0},   {"ccssyz", 8600},
        {"dp", 21000},      {"tlzyx", 850},     {"yxcd", 800},  {"zymt", 0},    {"js_tl", 300}, {"js_gl", 200},
        {"js_sl", 0},       {"js_qt", 0},       {"fs_tl", 250}, {"fs_gl", 150}, {"fs_sl", 0},   {"fs_qt", 0},
        {"hgnl", 40},
    };
    // These counts are copied unscaled, so both sample depots show the same numbers here.
    const std::pair<const char*, int> counts[] = {
        {"hgsbsl", 2},   {"synx", 6},     {"gwlqj", 4},     {"kqh", 1},     {"ywglxt_y", 1},
        {"ccbgxt_y", 1}, {"zdhzyxt_y", 0}, {"ycjgxt_y", 1}, {"qtxt_y", 0},
    };
    // Every panel indicator column starts at "0", so a column not named below still shows a value.
    // The named ones are overwritten after this, so these zeros must be written first.
    for (const auto& c : records::panelIndicatorColumns())
        d.indicators[c] = "0";
    for (auto [column, value] : measures)
        d.indicators[column] = std::to_string(value * scale);
    for (auto [column, value] : counts)
        d.indicators[column] = std::to_string(value);
    // These three are scaled outside the tables: scale 1 gives 70000, 500 and 400.
    d.indicators["zdmj"] = std::to_string(70000 * scale);
    d.indicators["jsnl"] = std::to_string(500 * scale);
    d.indicators["fsnl"] = std::to_string(400 * scale);
    return d;
}

// Showing the window and processing events lets it lay out and paint before it is grabbed. Returns
// false when the PNG cannot be written.
bool grab(QWidget& window, const QString& file)
{
    window.show();
    QApplication::processEvents();
    return window.grab().save(file);
}

} // namespace

// Builds a throwaway program folder in a temporary directory and fills its database. It then opens
// the enterprise editor and depot 001's editor and grabs each into out. Returns 0, or 1 when
// either file cannot be written.
int renderRecordScreenshots(const QString& out)
{
    QApplication::setFont(QFont("WenQuanYi Micro Hei", 9));
    QTemporaryDir folder;
    shell::RunContext context;
    context.appDir = folder.path().toStdString();
    context.settings.freshTime = context.settings.freshTime2 = 0;
    // The folder is filled from the delivered directory before the database inside it is opened
    // and written to.
    shell::initialiseAppDir(context.appDir, shell::deliveredDir());
    db::Database db(context.databaseFile());
    // Direct rows in tz_cangfang (cfbm 001 and 002) and tz_youguan (ygbm 001), all under depot
    // 001, so that depot has rows of these kinds when its editor opens.
    db.exec("INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm, shjcr, jsjcw, jxtf, hlxz, dwcl, qtcl, qtjs) VALUES"
            " ('41010523X', '001', '001', 32000, 1, 1, 1, 1, 0, 0), ('41010523X', '001', '002', 28000, 1, 1, 0, 0, 0, 0);"
            "INSERT INTO tz_youguan (qyzzjgdm, kdbm, ygbm, shjgr) VALUES ('41010523X', '001', '001', 5000);");
    records::saveEnterprise(db, sampleEnterprise());
    // Two depots are saved, the second at scale 2, but only 001 is opened in an editor below.
    records::saveDepot(db, {context.appDir, {}}, sampleDepot("001", "金水一号库区", 1), {});
    records::saveDepot(db, {context.appDir, {}}, sampleDepot("002", "中牟二号库区", 2), {});

    ui::QtPrompter prompter;
    ui::TQIYEEditForm enterprise(context, db, prompter, "41010523X");
    enterprise.resize(1120, 915);
    ui::TKdEditForm depot(context, db, prompter, "41010523X", "001");
    depot.resize(1120, 780);
    // The || stops at the first failure: when the enterprise picture cannot be saved, the depot
    // one is not attempted.
    if (!grab(enterprise, out + "/enterprise-editor.png") || !grab(depot, out + "/depot-editor.png")) {
        std::cerr << "veltora-screenshots: cannot write into " << out.toStdString() << "\n";
        return 1;
    }
    return 0;
}
