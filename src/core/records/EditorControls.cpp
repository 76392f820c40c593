/*
 * Translates between a table's stored columns and the controls of its editor, using four constant
 * lists chosen by table name. Both lookups scan the list in order and take the first match, so
 * where one control shows two columns, the one listed first is what columnOfControl returns. An
 * unknown table, column or control yields an empty view.
 */
#include "records/EditorControls.h"

#include <algorithm>
#include <span>

namespace veltora::records {

namespace {

// One pairing of a stored column with the objectName of the control that shows it.
struct ColumnControl {
    std::string_view column;
    std::string_view control;
};

// A column that two controls show (a code and its label) is listed once per
// column; a control that shows two columns is listed with the one its
// checks mean first. A stored photo shown in a field that takes no focus
// leads to the button that chooses another.
constexpr ColumnControl kEnterprise[] = {
    {"qymc", "Edit6"},        {"qyzzjgdm", "Edit5"},   {"yzbm", "Edit9"},       {"qyxzmc", "ComboBox1"},
    {"qyxzbh", "ComboBox1"},  {"jyywlxmc", "ComboBox2"}, {"jyywlxbh", "ComboBox2"}, {"sheng", "ComboBox01"},
    {"shi", "ComboBox02"},    {"xian", "ComboBox03"},  {"xzqhdm", "ComboBox03"}, {"xxdz", "Edit7"},
    {"fddbr", "Edit2"},       {"lxdh", "Edit1"},       {"fax", "Edit4"},        {"qyyx", "Edit8"},
    {"cyry", "Edit15"},       {"bgy", "Edit16"},       {"czlybgy", "Edit17"},   {"jhyy", "Edit18"},
    {"czlyzljyy", "Edit19"},  {"tbr", "Edit13"},       {"shr", "Edit14"},       {"tbsj", "DateTimePicker1"},
    {"remark", "Edit12"},     {"sjdw", "Edit21"},      {"lsgx", "Edit3"},       {"yqmc", "ComboBox3"},
    {"fgs", "ComboBox4"},     {"cfzcr", "MaskEdit39"}, {"ygzcr", "MaskEdit40"},
};

// Here xian precedes xzqhdm on ComboBox03, so columnOfControl("tz_kudian", "ComboBox03") gives
// "xian"; the two image paths lead to Edit4 and Edit8, the fields that DepotEntry's names come
// from.
constexpr ColumnControl kDepot[] = {
    {"kdmc", "Edit6"},     {"qyzzjgdm", "Edit5"},    {"kdbm", "Edit1"},        {"yzbm", "Edit9"},
    {"sheng", "ComboBox01"}, {"shi", "ComboBox02"},  {"xian", "ComboBox03"},   {"xzqhdm", "ComboBox03"},
    {"qyjd", "Edit10"},    {"qywd", "Edit11"},       {"xxdz", "Edit7"},        {"remark", "Edit3"},
    {"kdsypath", "Edit4"}, {"kdqmpath", "Edit8"},    {"tbr", "Edit13"},        {"shr", "Edit14"},
    {"tbsj", "DateTimePicker1"}, {"hgsbsl", "MaskEdit18"}, {"hgnl", "MaskEdit20"}, {"tlzyx", "MaskEdit2"},
    {"yxcd", "MaskEdit5"}, {"jsnl", "MaskEdit10"},   {"js_tl", "MaskEdit36"},  {"fsnl", "MaskEdit11"},
    {"fs_tl", "MaskEdit13"}, {"cfzcr", "MaskEdit39"}, {"ygzcr", "MaskEdit40"},
};

// Each label column precedes its code on the shared combo box: columnOfControl("tz_cangfang",
// "CFLX") gives "cflxmc". The photo path leads to BitBtn3.
constexpr ColumnControl kWarehouse[] = {
    {"cfbm", "CFBM"},         {"cfmc", "CFMC"},         {"jsnd", "JSND"},         {"cflxmc", "CFLX"},
    {"cflxbh", "CFLX"},       {"cfjgmc_dm", "CFJG_DM"}, {"cfjgbh_dm", "CFJG_DM"}, {"cfjgmc_qt", "CFJG_QT"},
    {"cfjgbh_qt", "CFJG_QT"}, {"cfjgmc_wd", "CFJG_WD"}, {"cfjgbh_wd", "CFJG_WD"}, {"zyywmc", "ZYYW"},
    {"zyywbh", "ZYYW"},       {"sjcr", "SJCR"},         {"shjcr", "SHJCR"},       {"cncd", "C"},
    {"cnkd", "K"},            {"ykgd", "YG"},           {"cnzj", "Z"},            {"zlxgd", "ZG"},
    {"cfztmc", "CFZT"},       {"cfztbh", "CFZT"},       {"cfsyqkmc", "CFSYQK"},   {"cfsyqkbh", "CFSYQK"},
    {"remark", "REMARK"},     {"cfzppath", "BitBtn3"},     {"cfjd", "JD"},           {"cfwd", "WD"},
};

// Same ordering as for warehouses: "YGGG" gives "ygggmc"; ygzppath also leads to BitBtn3.
constexpr ColumnControl kTank[] = {
    {"ygbm", "YGBM"},     {"ygmc", "YGYSBM"},   {"jsnd", "JSND"},     {"ygggmc", "YGGG"},   {"ygggbh", "YGGG"},
    {"zyywmc", "ZYYW"},   {"zyywbh", "ZYYW"},   {"sjgr", "SJGR"},     {"shjgr", "SHJGR"},   {"zj", "ZJ"},
    {"zygd", "ZYGD"},     {"zgd", "ZGD"},       {"ygztmc", "YGZT"},   {"ygztbh", "YGZT"},   {"ygsyqkmc", "SYQK"},
    {"ygsyqkbh", "SYQK"}, {"remark", "REMARK"}, {"ygzppath", "BitBtn3"}, {"ygjd", "JD"},       {"ygwd", "WD"},
};

std::span<const ColumnControl> controlsOf(std::string_view table)
{
    // Exact, case-sensitive match on the table name; any other table gets an empty span, and both
    // lookups then return an empty view.
    if (table == "tz_qiye")
        return kEnterprise;
    if (table == "tz_kudian")
        return kDepot;
    if (table == "tz_cangfang")
        return kWarehouse;
    if (table == "tz_youguan")
        return kTank;
    return {};
}

} // namespace

std::string_view controlOfColumn(std::string_view table, std::string_view column)
{
    const auto list = controlsOf(table);
    // Example: ("tz_youguan", "remark") finds "REMARK"; a column not in the list gives "".
    auto it = std::find_if(list.begin(), list.end(), [&](const ColumnControl& c) { return c.column == column; });
    return it == list.end() ? std::string_view() : it->control;
}

std::string_view columnOfControl(std::string_view table, std::string_view control)
{
    const auto list = controlsOf(table);
    // Example: ("tz_qiye", "ComboBox1") stops at qyxzmc, listed before qyxzbh, and returns
    // "qyxzmc".
    auto it = std::find_if(list.begin(), list.end(), [&](const ColumnControl& c) { return c.control == control; });
    return it == list.end() ? std::string_view() : it->column;
}

} // namespace veltora::records
