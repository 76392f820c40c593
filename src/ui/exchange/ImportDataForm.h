#pragma once
#include "exchange/ArchiveImport.h"
#include "ui/exchange/ExchangeWindow.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace veltora::ui {

// "上报数据入库": imports upload archives, several chosen together (BitBtn1)
// or every one of a folder (FolderButton), and shows the account of the run;
// compacts the database once after the run (also when no archive was
// chosen). Previews archives without changing anything (PreviewButton),
// imports photo archives the same two ways (BitBtn2, PhotoFolderButton) and
// lists the import history (HistoryButton).
class TImportDataForm : public ExchangeWindow {
    Q_OBJECT
public:
    TImportDataForm(shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent = nullptr);

    QPushButton* FolderButton = nullptr;
    QPushButton* PreviewButton = nullptr;
    QPushButton* PhotoFolderButton = nullptr;
    QPushButton* HistoryButton = nullptr;

private slots:
    void BitBtn1Click();
    void BitBtn2Click();
    void importFolder();
    void importPhotoFolder();
    void preview();
    void showHistory();

private:
    // Compacts the database on the worker; says something only when it fails.
    void compact();
    // The archives of a folder the user chooses; nothing (after saying why)
    // when none is chosen, it cannot be read or holds no archive.
    std::optional<std::vector<std::filesystem::path>> chooseArchiveFolder(const QString& title);
    // Imports (or, as a preview, dry-runs) `archives` on the worker, then shows the account.
    void importArchives(std::vector<std::filesystem::path> archives, exchange::ArchiveKind kind, bool preview);
};

} // namespace veltora::ui
