#pragma once
#include "quality/Finding.h"
#include "ui/exchange/ExchangeWindow.h"

#include <vector>

namespace veltora::ui {

// "制作上报文件": makes the upload archive (BitBtn1) and, in the enterprise
// edition, the photo archive (BitBtn2). In the enterprise edition the data
// checks run before the upload archive is made; when they find errors the
// user either makes it anyway or reviews the findings instead.
class TMakeDataForm : public ExchangeWindow {
    Q_OBJECT
public:
    TMakeDataForm(shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent = nullptr);

signals:
    // The user chose to review the findings rather than make the archive.
    void qualityReviewRequested();

private slots:
    void BitBtn1Click();
    void BitBtn2Click();

private:
    void makeUploadArchive();
    // Whether the user makes the archive in spite of the errors found.
    bool continueDespite(const std::vector<quality::Finding>& findings);
    // Asks for the archive name (SaveDialog2); empty when cancelled.
    QString chooseTarget(const std::string& defaultName);
};

} // namespace veltora::ui
