#pragma once
#include <array>

namespace veltora::ui {

// One summary-table item of the main menu: its item name, caption, the
// number N of the report window class THzForm6_N it opens and the title it
// sets. The numbers in the captions follow the menu order, not the classes.
struct ReportMenuItem {
    const char* item;
    const char* caption;
    int form;
    const char* title;
};

// Tables 1–10 under "基本情况汇总" (N19), tables 11–27 under "仓房(油罐)汇总" (N20).
inline constexpr int kBasicReportCount = 10;

inline constexpr std::array<ReportMenuItem, 27> kReportMenuItems{{
    {"N111", "1.单位性质情况表", 1, "Veltora汇总表---单位性质情况表"},
    {"N121", "2.隶属关系情况表", 2, "Veltora汇总表---隶属关系情况表"},
    {"N131", "3.业务类型情况表", 3, "Veltora汇总表---业务类型情况表"},
    {"N141", "4.功能定位情况表", 4, "Veltora汇总表---功能定位情况表"},
    {"N151", "5.中央企业情况表", 5, "Veltora汇总表---中央企业情况表"},
    {"N161", "6.粮食类规模情况表", 6, "Veltora汇总表--粮食类规模情况表"},
    {"N171", "7.油脂类规模情况表", 7, "Veltora汇总表--油脂类规模情况表"},
    {"N181", "8.从业人员情况表", 8, "Veltora汇总表---从业人员情况表"},
    {"N191", "9.设备情况表", 9, "Veltora汇总表--设备情况表"},
    {"N1101", "10.接收发放能力情况表", 10, "Veltora汇总表--接收发放能力情况表"},
    {"N211", "11.按仓房类型分仓房容量表", 12, "Veltora汇总表--按仓房类型分仓房容量表"},
    {"N221", "12.按油罐规格分油罐数量表", 13, "Veltora汇总表--按油罐规格分油罐数量表"},
    {"N231", "13.按油罐规格分油罐容量表", 14, "Veltora汇总表--按油罐规格分油罐容量表"},
    {"N251", "14.按仓房状态分仓房数量表", 16, "Veltora汇总表---按仓房状态划分仓房数量表"},
    {"N241", "15.按仓房状态分仓房容量表", 15, "Veltora汇总表---按仓房状态分仓房容量表"},
    {"N271", "16.按油罐状态分油罐数量表", 18, "Veltora汇总表---按油罐状态分油罐数量表"},
    {"N261", "17.按油罐状态分油罐容量表", 17, "Veltora汇总表---按油罐状态分油罐容量表"},
    {"N281", "18.按使用情况分仓房容量表", 19, "Veltora汇总表--按使用情况分仓房容量表"},
    {"N291", "19.按使用情况分油罐容量表", 20, "Veltora汇总表--按使用情况分油罐容量表"},
    {"N2101", "20.按仓房主要业务分仓房容量表", 21, "Veltora汇总表---按仓房主要业务分仓房容量表"},
    {"N2111", "21.按油罐主要业务分油罐容量表", 22, "Veltora汇总表---按油罐主要业务分油罐容量表"},
    {"N2121", "22.按储粮方式分仓房容量表", 23, "Veltora汇总表---按储粮方式分仓房容量表"},
    {"N2131", "23.按保粮技术应用情况分仓房容量表", 24, "Veltora汇总表--按保粮技术应用情况分仓房容量表"},
    {"N242", "24.按信息化建设情况分仓房容量表", 11, "Veltora汇总表--按信息化建设情况分仓房容量表"},
    {"N2141", "25.按装备情况分油罐容量表", 25, "Veltora汇总表--按装备情况分油罐容量表"},
    {"N2151", "26.按建设年代分仓房容量表", 26, "Veltora汇总表--按建设年代分仓房容量表"},
    {"N2161", "27.按建设年代分油罐容量表", 27, "Veltora汇总表--按建设年代分油罐容量表"},
}};

inline constexpr const char* kCodeComparisonTitle = "Veltora汇总表--代码对照表";

} // namespace veltora::ui
