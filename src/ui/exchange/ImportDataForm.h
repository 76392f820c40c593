#pragma once
#include "ui/exchange/ExchangeWindow.h"

namespace veltora::ui {

// "上报数据入库": imports upload archives (BitBtn1), compacting the database
// afterwards (also when no archive was chosen), and photo archives (BitBtn2).
class TImportDataForm : public ExchangeWindow {
    Q_OBJECT
public:
    TImportDataForm(shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent = nullptr);

private slots:
    void BitBtn1Click();
    void BitBtn2Click();

private:
    // Compacts the database on the worker; says something only when it fails.
    void compact();
};

} // namespace veltora::ui
