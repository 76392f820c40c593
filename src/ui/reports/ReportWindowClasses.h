#pragma once
#include "ui/reports/ReportWindow.h"

namespace veltora::ui {

// The class numbers of the summary table windows THzForm6_1 … THzForm6_27.
#define VELTORA_REPORT_WINDOW_CLASSES(X)                                                                      \
    X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19)    \
        X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27)

// One class per summary table window, all sharing ReportWindow; the class
// number is not the table number (the definitions map the two).
#define VELTORA_REPORT_WINDOW_CLASS(n)                                                                          \
    class THzForm6_##n : public ReportWindow {                                                                    \
    public:                                                                                                       \
        THzForm6_##n(shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent)               \
            : ReportWindow(definitionOfWindowClass(n), run, db, prompter, parent)                                 \
        {                                                                                                         \
        }                                                                                                         \
    };
VELTORA_REPORT_WINDOW_CLASSES(VELTORA_REPORT_WINDOW_CLASS)
#undef VELTORA_REPORT_WINDOW_CLASS

} // namespace veltora::ui
