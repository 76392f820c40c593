/*
 * Inline builders for records that the record tests expect to pass their editor checks.
 * `validEnterprise` and `validDepot` share region 410105 and the default enterprise code
 * 41010500X, so a default depot fits under the default enterprise. `validWarehouse` and
 * `validTank` default to enterprise 12345678X, which matches the rows inserted directly by
 * `TankStoreTest`. Tests take a copy and then change one field to produce a specific failure.
 */
#pragma once
#include "records/Depot.h"
#include "records/Enterprise.h"
#include "records/Indicators.h"
#include "records/TankFields.h"
#include "records/WarehouseFields.h"

namespace veltora::test {

// An enterprise that passes every check of the enterprise editor.
inline records::Enterprise validEnterprise(const std::string& code = "41010500X")
{
    records::Enterprise e;
    e.qymc = "郑州金粮储备库有限公司";
    e.qyzzjgdm = code;
    e.xzqhdm = "410105";
    e.sheng = "河南省";
    e.shi = "郑州市";
    e.xian = "金水区";
    e.yzbm = "450000";
    e.xxdz = "河南省郑州市金水区";
    e.qyxzbh = "01";
    e.qyxzmc = "国有企业";
    e.jyywlxbh = "01";
    e.jyywlxmc = "收储";
    e.lsgx = "地方企业";
    e.gnsx_zxlk = true;
    e.fddbr = "张建国";
    e.lxdh = "0371-65550000";
    e.qyyx = "jinliang@example.cn";
    e.tbr = "李娜";
    e.shr = "王强";
    e.tbsj = "2026-12-01 09:30:00";
    e.cyry = "120";
    e.bgy = "30";
    e.czlybgy = "25";
    e.jhyy = "8";
    e.czlyzljyy = "6";
    return e;
}

// A depot that passes every check of the depot editor (with both images named).
inline records::Depot validDepot(const std::string& enterprise = "41010500X", const std::string& kdbm = "001")
{
    records::Depot d;
    d.kdmc = "金水一号库区";
    d.qyzzjgdm = enterprise;
    d.kdbm = kdbm;
    d.xzqhdm = "410105";
    d.sheng = "河南省";
    d.shi = "郑州市";
    d.xian = "金水区";
    d.yzbm = "450000";
    d.xxdz = "河南省郑州市金水区";
    d.qyjd = "113.6654";
    d.qywd = "34.7570";
    d.tbr = "李娜";
    d.shr = "王强";
    d.tbsj = "2026-12-01 09:30:00";
    // Every panel indicator column is first set to "0" so that none is left empty; the lines below
    // then give a few of them non-zero values.
    for (const auto& c : records::panelIndicatorColumns())
        d.indicators[c] = "0";
    d.indicators["kqh"] = "1";
    d.indicators["tdxz_hb"] = "100";
    d.indicators["tdxz_cr"] = "200";
    d.indicators["zdmj"] = "300";
    d.indicators["synx"] = "4";
    return d;
}

// A warehouse that passes every check of the warehouse editor.
inline records::WarehouseFields validWarehouse(const std::string& enterprise = "12345678X")
{
    records::WarehouseFields f;
    f.qyzzjgdm = enterprise;
    f.kdbm = "001";
    f.cfbm = "001";
    f.cfmc = "一号仓";
    f.jsnd = "1998";
    f.cflx = {"01", "平房仓"};
    f.cfjgDm = {"01", "钢混"};
    f.cfjgQt = {"01", "钢混"};
    f.cfjgWd = {"01", "钢混"};
    f.zyyw = {"01", "储备"};
    f.cfzt = {"01", "完好可用"};
    f.cfsyqk = {"01", "已装粮"};
    f.shjcr = "5000";
    // No photo is named, so a remark is filled in.
    f.remark = "照片尚未拍摄";
    return f;
}

// A tank that passes every check of the tank editor.
inline records::TankFields validTank(const std::string& enterprise = "12345678X")
{
    records::TankFields f;
    f.qyzzjgdm = enterprise;
    f.kdbm = "001";
    f.ygbm = "001";
    f.ygmc = "一号罐";
    f.jsnd = "2005";
    f.yggg = {"02", "500-1000吨"};
    f.zyyw = {"01", "储备"};
    f.ygzt = {"01", "完好可用"};
    f.syqk = {"01", "已装油"};
    f.shjgr = "800";
    // No photo is named, so the remark must have 5 to 20 characters; this one has six, which
    // passes the first-stage check in TankTest.
    f.remark = "照片尚未拍摄";
    return f;
}

} // namespace veltora::test
