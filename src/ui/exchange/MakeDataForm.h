#pragma once
#include "ui/exchange/ExchangeWindow.h"

namespace veltora::ui {

// "制作上报文件": makes the upload archive (BitBtn1) and, in the enterprise
// edition, the photo archive (BitBtn2).
class TMakeDataForm : public ExchangeWindow {
    Q_OBJECT
public:
    TMakeDataForm(shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent = nullptr);

private slots:
    void BitBtn1Click();
    void BitBtn2Click();

private:
    // Asks for the archive name (SaveDialog2); empty when cancelled.
    QString chooseTarget(const std::string& defaultName);
};

} // namespace veltora::ui
