// The six survey tables: columns in merge order with their kinds, entry
// lengths, captions and units.
#include "db/Schema.h"
#include "base/Failure.h"

#include <stdexcept>

namespace veltora::db {

namespace {

using K = ColumnKind;

// Columns of tz_qiye, one row per enterprise, keyed by qyzzjgdm alone. Each entry gives name,
// kind, entry length, caption and, for measured quantities, a unit, in merge order. Every Whole,
// Flag and DateTime column here has length 0, as do some Text columns such as sheng or qyxzmc.
// Code columns carry their digit counts, e.g. xzqhdm 6 and qyxzbh 2.
std::vector<Column> enterpriseColumns()
{
    // The block from zdmj onward shares its names and units with the depot table. Here, though,
    // the five *xt_y systems are Whole counts where the depot table records them as Flags. The
    // list ends with sjdw after the storage-technique counts.
    return {
        {"qymc", K::Text, 127, "企业名称"},
        {"qyzzjgdm", K::Text, 9, "组织机构代码"},
        {"xzqhdm", K::Code, 6, "行政区划代码"},
        {"sheng", K::Text, 0, "省"},
        {"shi", K::Text, 0, "市"},
        {"xian", K::Text, 0, "县"},
        {"yzbm", K::Code, 6, "邮政编码"},
        {"xxdz", K::Text, 127, "详细地址"},
        {"qyxzbh", K::Code, 2, "单位性质代码"},
        {"qyxzmc", K::Text, 0, "单位性质"},
        {"jyywlxbh", K::Code, 2, "经营业务类型代码"},
        {"jyywlxmc", K::Text, 0, "经营业务类型"},
        {"lsgx", K::Text, 0, "隶属关系"},
        {"yqmc", K::Text, 0, "所属公司"},
        {"fgs", K::Text, 0, "分公司"},
        {"gnsx_wljd", K::Flag, 0, "物流节点"},
        {"gnsx_zxlk", K::Flag, 0, "中心粮库"},
        {"gnsx_qt", K::Flag, 0, "其他功能"},
        {"fddbr", K::Text, 25, "法定代表人"},
        {"lxdh", K::Text, 50, "联系电话"},
        {"fax", K::Text, 50, "传真"},
        {"qyyx", K::Text, 50, "邮箱"},
        {"tbr", K::Text, 25, "填报人"},
        {"shr", K::Text, 25, "审核人"},
        {"tbsj", K::DateTime, 0, "填报日期"},
        {"xgsj", K::DateTime, 0, "修改时间"},
        {"remark", K::Text, 127, "备注"},
        {"zdmj", K::Whole, 0, "占地面积", "平方米"},
        {"tdxz_hb", K::Whole, 0, "划拨", "平方米"},
        {"tdxz_cr", K::Whole, 0, "出（转）让", "平方米"},
        {"tdxz_qt", K::Whole, 0, "其他土地", "平方米"},
        {"kdmj", K::Whole, 0, "闲置空地面积", "平方米"},
        {"tdjz", K::Whole, 0, "土地出让价值", "万元"},
        {"ccssyz", K::Whole, 0, "仓储设施原值", "万元"},
        {"kqh", K::Whole, 0, "库区数", "个"},
        {"cfzcr", K::Whole, 0, "仓房总仓容", "吨"},
        {"ygzcr", K::Whole, 0, "油罐总罐容", "吨"},
        {"cyry", K::Whole, 0, "从业人员", "人"},
        {"bgy", K::Whole, 0, "粮油保管员", "人"},
        {"czlybgy", K::Whole, 0, "持证粮油保管员", "人"},
        {"jhyy", K::Whole, 0, "粮油质量检验员", "人"},
        {"czlyzljyy", K::Whole, 0, "持证质量检验员", "人"},
        {"tlzyx", K::Whole, 0, "铁路专用线", "米"},
        {"yxcd", K::Whole, 0, "有效长度", "米"},
        {"zymt", K::Whole, 0, "专用码头", "个"},
        {"dp", K::Whole, 0, "地坪", "平方米"},
        {"hgsbsl", K::Whole, 0, "烘干机", "台/套"},
        {"hgnl", K::Whole, 0, "烘干能力", "吨/小时"},
        {"synx", K::Whole, 0, "已使用年限", "年"},
        {"jsnl", K::Whole, 0, "接收能力", "吨/小时"},
        {"js_tl", K::Whole, 0, "接收能力（铁路）", "吨/小时"},
        {"js_gl", K::Whole, 0, "接收能力（公路）", "吨/小时"},
        {"js_sl", K::Whole, 0, "接收能力（水路）", "吨/小时"},
        {"js_qt", K::Whole, 0, "接收能力（其他）", "吨/小时"},
        {"fsnl", K::Whole, 0, "发放能力", "吨/小时"},
        {"fs_tl", K::Whole, 0, "发放能力（铁路）", "吨/小时"},
        {"fs_gl", K::Whole, 0, "发放能力（公路）", "吨/小时"},
        {"fs_sl", K::Whole, 0, "发放能力（水路）", "吨/小时"},
        {"fs_qt", K::Whole, 0, "发放能力（其他）", "吨/小时"},
        {"gwlqj", K::Whole, 0, "谷物冷却机", "台"},
        {"ywglxt_y", K::Whole, 0, "业务管理系统", "个"},
        {"ccbgxt_y", K::Whole, 0, "仓储保管系统", "个"},
        {"zdhzyxt_y", K::Whole, 0, "自动化作业系统", "个"},
        {"ycjgxt_y", K::Whole, 0, "远程监管系统", "个"},
        {"qtxt_y", K::Whole, 0, "其他管理系统", "个"},
        {"bzzj_gj", K::Flag, 0, "政府性补助资金（国家级）"},
        {"bzzj_sheng", K::Flag, 0, "政府性补助资金（省级）"},
        {"bzzj_shi", K::Flag, 0, "政府性补助资金（市级）"},
        {"bzzj_xian", K::Flag, 0, "政府性补助资金（县级）"},
        {"bzzj_fou", K::Flag, 0, "无政府性补助资金"},
        {"jsjcw", K::Whole, 0, "计算机测温", "仓数（个）"},
        {"jxtf", K::Whole, 0, "机械通风", "仓数（个）"},
        {"hlxz", K::Whole, 0, "环流熏蒸", "仓数（个）"},
        {"dwcl", K::Whole, 0, "低温储粮", "仓数（个）"},
        {"qtcl", K::Whole, 0, "气调储粮", "仓数（个）"},
        {"qt", K::Whole, 0, "其他储粮技术", "仓数（个）"},
        {"sjdw", K::Text, 50, "上级单位"},
    };
}

// Columns of tz_kudian, keyed by qyzzjgdm plus the three-character kdbm. It stores coordinates as
// Decimal degrees and has two Path columns for pictures. It ends with tdxz, the only Open column
// among the six tables.
std::vector<Column> depotColumns()
{
    // remark is 40 long here, against 127 for the enterprise table. The per-technique counts jsjcw
    // to qt are Whole with unit 仓数（个）, as in the enterprise table.
    return {
        {"kdmc", K::Text, 127, "库区名称"},
        {"qyzzjgdm", K::Text, 9, "组织机构代码"},
        {"kdbm", K::Code, 3, "库区编号"},
        {"kdysbm", K::Text, 50, "原有库区编号"},
        {"xzqhdm", K::Code, 6, "行政区划代码"},
        {"sheng", K::Text, 0, "省"},
        {"shi", K::Text, 0, "市"},
        {"xian", K::Text, 0, "县"},
        {"yzbm", K::Code, 6, "邮政编码"},
        {"xxdz", K::Text, 127, "详细地址"},
        {"qyjd", K::Decimal, 0, "经度", "度"},
        {"qywd", K::Decimal, 0, "纬度", "度"},
        {"xgsj", K::DateTime, 0, "修改时间"},
        {"tbr", K::Text, 25, "填报人"},
        {"shr", K::Text, 25, "审核人"},
        {"tbsj", K::DateTime, 0, "填报日期"},
        {"remark", K::Text, 40, "备注"},
        {"zdmj", K::Whole, 0, "占地面积", "平方米"},
        {"tdxz_hb", K::Whole, 0, "划拨", "平方米"},
        {"tdxz_cr", K::Whole, 0, "出（转）让", "平方米"},
        {"tdxz_qt", K::Whole, 0, "其他土地", "平方米"},
        {"kdmj", K::Whole, 0, "闲置空地面积", "平方米"},
        {"tdjz", K::Whole, 0, "土地出让价值", "万元"},
        {"ccssyz", K::Whole, 0, "仓储设施原值", "万元"},
        {"kqh", K::Whole, 0, "库区数", "个"},
        {"cfzcr", K::Whole, 0, "仓房总仓容", "吨"},
        {"ygzcr", K::Whole, 0, "油罐总罐容", "吨"},
        {"tlzyx", K::Whole, 0, "铁路专用线", "米"},
        {"yxcd", K::Whole, 0, "有效长度", "米"},
        {"zymt", K::Whole, 0, "专用码头", "个"},
        {"dp", K::Whole, 0, "地坪", "平方米"},
        {"hgsbsl", K::Whole, 0, "烘干机", "台/套"},
        {"hgnl", K::Whole, 0, "烘干能力", "吨/小时"},
        {"synx", K::Whole, 0, "已使用年限", "年"},
        {"jsnl", K::Whole, 0, "接收能力", "吨/小时"},
        {"js_tl", K::Whole, 0, "接收能力（铁路）", "吨/小时"},
        {"js_gl", K::Whole, 0, "接收能力（公路）", "吨/小时"},
        {"js_sl", K::Whole, 0, "接收能力（水路）", "吨/小时"},
        {"js_qt", K::Whole, 0, "接收能力（其他）", "吨/小时"},
        {"fsnl", K::Whole, 0, "发放能力", "吨/小时"},
        {"fs_tl", K::Whole, 0, "发放能力（铁路）", "吨/小时"},
        {"fs_gl", K::Whole, 0, "发放能力（公路）", "吨/小时"},
        {"fs_sl", K::Whole, 0, "发放能力（水路）", "吨/小时"},
        {"fs_qt", K::Whole, 0, "发放能力（其他）", "吨/小时"},
        {"gwlqj", K::Whole, 0, "谷物冷却机", "台"},
        {"ywglxt_y", K::Flag, 0, "业务管理系统"},
        {"ccbgxt_y", K::Flag, 0, "仓储保管系统"},
        {"zdhzyxt_y", K::Flag, 0, "自动化作业系统"},
        {"ycjgxt_y", K::Flag, 0, "远程监管系统"},
        {"qtxt_y", K::Flag, 0, "其他管理系统"},
        {"kdsypath", K::Path, 0, "库区平面示意图"},
        {"kdqmpath", K::Path, 0, "主要入口照片"},
        {"jsjcw", K::Whole, 0, "计算机测温", "仓数（个）"},
        {"jxtf", K::Whole, 0, "机械通风", "仓数（个）"},
        {"hlxz", K::Whole, 0, "环流熏蒸", "仓数（个）"},
        {"dwcl", K::Whole, 0, "低温储粮", "仓数（个）"},
        {"qtcl", K::Whole, 0, "气调储粮", "仓数（个）"},
        {"qt", K::Whole, 0, "其他储粮技术", "仓数（个）"},
        {"tdxz", K::Open, 0, "土地性质"},
    };
}

// Columns of tz_cangfang, one row per warehouse of a depot, keyed down to cfbm. Each coded
// attribute is a length-2 Code column followed by a length-0 Text column for its name, e.g. cflxbh
// then cflxmc, or cfsyqkbh then cfsyqkmc.
std::vector<Column> warehouseColumns()
{
    // Storage techniques are Flags per warehouse, where the enterprise and depot tables hold Whole
    // counts of them. Coordinates cfjd and cfwd are Text here, not Decimal as in the depot table.
    // jsnd is a Whole of length 4.
    return {
        {"qyzzjgdm", K::Text, 9, "组织机构代码"},
        {"kdbm", K::Code, 3, "库区编号"},
        {"cfbm", K::Code, 3, "仓房编号"},
        {"cfmc", K::Text, 50, "仓房名称"},
        {"cflxbh", K::Code, 2, "仓房类型代码"},
        {"cflxmc", K::Text, 0, "仓房类型"},
        {"szbj", K::Flag, 0, "储粮方式"},
        {"cfjgbh_wd", K::Code, 2, "仓房结构_屋面代码"},
        {"cfjgmc_wd", K::Text, 0, "仓房结构_屋面"},
        {"cfjgbh_qt", K::Code, 2, "仓房结构_墙体代码"},
        {"cfjgmc_qt", K::Text, 0, "仓房结构_墙体"},
        {"cfjgbh_dm", K::Code, 2, "仓房结构_地面代码"},
        {"cfjgmc_dm", K::Text, 0, "仓房结构_地面"},
        {"cfsyqkbh", K::Code, 2, "使用情况代码"},
        {"cfsyqkmc", K::Text, 0, "使用情况"},
        {"cfztbh", K::Code, 2, "仓房状态代码"},
        {"cfztmc", K::Text, 0, "仓房状态"},
        {"hlxz", K::Flag, 0, "环流熏蒸"},
        {"jxtf", K::Flag, 0, "机械通风"},
        {"jsjcw", K::Flag, 0, "计算机测温"},
        {"dwcl", K::Flag, 0, "低温储粮"},
        {"qtcl", K::Flag, 0, "气调储粮"},
        {"qtjs", K::Flag, 0, "其他储粮技术"},
        {"remark", K::Text, 40, "备注"},
        {"xgsj", K::DateTime, 0, "修改时间"},
        {"jsnd", K::Whole, 4, "建设年份"},
        {"cfzppath", K::Path, 0, "仓房照片"},
        {"cfjd", K::Text, 0, "经度"},
        {"cfwd", K::Text, 0, "纬度"},
        {"zyywbh", K::Code, 2, "主要业务代码"},
        {"zyywmc", K::Text, 0, "主要业务"},
        {"sjcr", K::Whole, 0, "设计仓容", "吨"},
        {"shjcr", K::Whole, 0, "实际仓容", "吨"},
        {"cncd", K::Decimal, 0, "仓内长度", "米"},
        {"cnkd", K::Decimal, 0, "仓内宽度", "米"},
        {"ykgd", K::Decimal, 0, "檐口高度", "米"},
        {"cnzj", K::Decimal, 0, "仓内直径", "米"},
        {"zlxgd", K::Decimal, 0, "装粮线高度", "米"},
    };
}

// Columns of tz_aojian: the warehouse key plus the bay code ajbh, its name, and a remark of length
// 255, the longest entry length in the six tables.
std::vector<Column> bayColumns()
{
    return {
        {"qyzzjgdm", K::Text, 9, "组织机构代码"},
        {"kdbm", K::Code, 3, "库区编号"},
        {"cfbm", K::Code, 3, "仓房编号"},
        {"ajbh", K::Code, 3, "廒间编号"},
        {"ajmc", K::Text, 50, "廒间名称"},
        {"remark", K::Text, 255, "备注"},
        {"xgsj", K::DateTime, 0, "修改时间"},
    };
}

// Columns of tz_huowei, the deepest level: the bay key plus the two-character hwbh. The code
// lengths along this key, 9 + 3 + 3 + 3 + 2, sum to 20.
std::vector<Column> positionColumns()
{
    return {
        {"qyzzjgdm", K::Text, 9, "组织机构代码"},
        {"kdbm", K::Code, 3, "库区编号"},
        {"cfbm", K::Code, 3, "仓房编号"},
        {"ajbh", K::Code, 3, "廒间编号"},
        {"hwbh", K::Code, 2, "货位编号"},
        {"hwmc", K::Text, 0, "货位名称"},
        {"remark", K::Text, 0, "备注"},
        {"xgsj", K::DateTime, 0, "修改时间"},
    };
}

// Columns of tz_youguan. Tanks hang off a depot directly: ygbm (3) follows kdbm with no bay or
// position. Like warehouses, each coded attribute pairs a length-2 Code with a name column, e.g.
// ygggbh and ygggmc.
std::vector<Column> tankColumns()
{
    return {
        {"qyzzjgdm", K::Text, 9, "组织机构代码"},
        {"kdbm", K::Code, 3, "库区编号"},
        {"ygbm", K::Code, 3, "油罐编号"},
        {"ygmc", K::Text, 50, "油罐名称"},
        {"ygggbh", K::Code, 2, "油罐规格代码"},
        {"ygggmc", K::Text, 0, "油罐规格"},
        {"sjgr", K::Whole, 0, "设计罐容", "吨"},
        {"shjgr", K::Whole, 0, "实际罐容", "吨"},
        {"zj", K::Decimal, 0, "直径", "米"},
        {"zygd", K::Decimal, 0, "装油线高度", "米"},
        {"zgd", K::Decimal, 0, "高度", "米"},
        {"jsnd", K::Whole, 4, "建设年份"},
        {"ygsyqkbh", K::Code, 2, "使用情况代码"},
        {"ygsyqkmc", K::Text, 0, "使用情况"},
        {"ygztbh", K::Code, 2, "油罐状态代码"},
        {"ygztmc", K::Text, 0, "油罐状态"},
        {"jrzz", K::Flag, 0, "加热设备"},
        {"cwzz", K::Flag, 0, "测温设备"},
        {"ywzz", K::Flag, 0, "液位设备"},
        {"qtzz", K::Flag, 0, "其他设备"},
        {"remark", K::Text, 40, "备注"},
        {"xgsj", K::DateTime, 0, "修改时间"},
        {"ygzppath", K::Path, 0, "油罐照片"},
        {"ygjd", K::Text, 0, "经度"},
        {"ygwd", K::Text, 0, "纬度"},
        {"zyywbh", K::Code, 2, "主要业务代码"},
        {"zyywmc", K::Text, 0, "主要业务"},
    };
}

} // namespace

// A linear search by exact name over the columns in merge order; the first match is returned, and
// nullptr when none matches. The pointer points into this table's vector, so for tables reached
// through surveyTables() it stays valid for the rest of the program.
const Column* SurveyTable::column(std::string_view columnName) const
{
    for (const auto& c : columns)
        if (c.name == columnName)
            return &c;
    return nullptr;
}

const std::vector<SurveyTable>& surveyTables()
{
    // A function-local static is built once, on the first call, and C++ makes that initialisation
    // thread-safe. Later calls return the same vector, so references and pointers into it stay
    // valid. The tables run from enterprise down to position, each key extending its parent's by
    // one column, while the tank key branches off the depot key. Only the tank table has false in
    // the fifth entry; the fourth entry is empty for the first two tables, "ID" for the next three
    // and "id" for tanks.
    static const std::vector<SurveyTable> tables = {
        {"tz_qiye", enterpriseColumns(), {"qyzzjgdm"}, "", true, "企业"},
        {"tz_kudian", depotColumns(), {"qyzzjgdm", "kdbm"}, "", true, "库区"},
        {"tz_cangfang", warehouseColumns(), {"qyzzjgdm", "kdbm", "cfbm"}, "ID", true, "仓房"},
        {"tz_aojian", bayColumns(), {"qyzzjgdm", "kdbm", "cfbm", "ajbh"}, "ID", true, "廒间"},
        {"tz_huowei", positionColumns(), {"qyzzjgdm", "kdbm", "cfbm", "ajbh", "hwbh"}, "ID", true, "货位"},
        {"tz_youguan", tankColumns(), {"qyzzjgdm", "kdbm", "ygbm"}, "id", false, "油罐"},
    };
    return tables;
}

const SurveyTable* findSurveyTable(std::string_view name)
{
    // Exact, case-sensitive match on the table name, in the order above; any other name gives
    // nullptr.
    for (const auto& t : surveyTables())
        if (t.name == name)
            return &t;
    return nullptr;
}

const SurveyTable& surveyTable(std::string_view name)
{
    // The throwing counterpart of findSurveyTable, for names the caller expects to be one of the
    // six tables. An unknown name throws the object internalFailure builds, with the name in its
    // message.
    if (const auto* t = findSurveyTable(name))
        return *t;
    throw internalFailure("not a survey table: " + std::string(name));
}

} // namespace veltora::db
