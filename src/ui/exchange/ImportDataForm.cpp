/*
 * Imports upload and photo archives from files or folders the user chooses, each run on the
 * window's background task. importArchives is the common path for these runs. On the worker it
 * imports, builds the account and its closing line, and compacts the database after a real upload
 * run. Back on the window's thread it opens the account form. Questions the core asks mid-run are
 * handed to the window's thread through TaskControl::ask while the worker waits.
 */
#include "ui/exchange/ImportDataForm.h"
#include "exchange/ArchiveFolder.h"
#include "exchange/ArchiveImport.h"
#include "exchange/RunAccount.h"
#include "exchange/Messages.h"
#include "reports/SummaryLevel.h"
#include "shell/RunContext.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/TextConversions.h"
#include "ui/exchange/ImportAccountForm.h"
#include "ui/exchange/ImportHistoryForm.h"

#include <QPushButton>

#include <optional>

namespace fs = std::filesystem;

namespace veltora::ui {

namespace {

const char* const kFilter = "ZIP文件(*.zip)";

// Each QString becomes a path through its UTF-8 std::string.
std::vector<fs::path> paths(const QStringList& files)
{
    std::vector<fs::path> out;
    for (const auto& file : files)
        out.push_back(fs::path(file.toStdString()));
    return out;
}

// A run over archives and the closing line of its account, made on the worker.
struct AccountedRun {
    exchange::RunAccount account;
    std::string closing;
};

} // namespace

TImportDataForm::TImportDataForm(shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent)
    : ExchangeWindow(run, db, prompter, parent, "上报数据入库", "数据包导入")
{
    setObjectName("ImportDataForm");
    BitBtn1->setText("数据文件入库");
    // addButton places each new button under BitBtn1 and BitBtn2, so the column reads 数据文件入库,
    // 图片入库, then these four in the order added.
    FolderButton = addButton("文件夹入库", "FolderButton");
    PreviewButton = addButton("预览", "PreviewButton");
    BitBtn2->setText(" 图片入库");
    PhotoFolderButton = addButton("图片文件夹入库", "PhotoFolderButton");
    HistoryButton = addButton("导入记录", "HistoryButton");
    connect(BitBtn1, &QPushButton::clicked, this, guarded(prompter_, this, &TImportDataForm::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, guarded(prompter_, this, &TImportDataForm::BitBtn2Click));
    connect(FolderButton, &QPushButton::clicked, this, guarded(prompter_, this, &TImportDataForm::importFolder));
    connect(PhotoFolderButton, &QPushButton::clicked, this,
            guarded(prompter_, this, &TImportDataForm::importPhotoFolder));
    connect(PreviewButton, &QPushButton::clicked, this, guarded(prompter_, this, &TImportDataForm::preview));
    connect(HistoryButton, &QPushButton::clicked, this, guarded(prompter_, this, &TImportDataForm::showHistory));
}

void TImportDataForm::compact()
{
    runInBackground(
        0, [](db::Database& db, const TaskControl&) { return exchange::compactDatabase(db); },
        [this](const std::optional<exchange::ExchangeOutcome>& failed) {
            // An empty optional means compaction succeeded, and nothing is shown.
            if (failed)
                report(*failed);
        });
}

void TImportDataForm::BitBtn1Click()
{
    const QStringList files = prompter_.openFiles(this, "选择上报数据包", kFilter);
    // Cancelling the file dialog still compacts the database; no import runs in this case.
    if (files.isEmpty()) {
        compact();
        return;
    }
    importArchives(paths(files), exchange::ArchiveKind::Upload, false);
}

std::optional<std::vector<fs::path>> TImportDataForm::chooseArchiveFolder(const QString& title)
{
    const QString folder = prompter_.chooseFolder(this, title);
    if (folder.isEmpty())
        return std::nullopt;
    // An empty optional means the folder could not be read; an empty vector means it holds no zip
    // archive. The two cases get different messages below.
    auto archives = exchange::archivesIn(toPath(folder));
    if (!archives) {
        prompter_.warning(this, "提示", "无法读取文件夹“" + folder + "”。");
        return std::nullopt;
    }
    if (archives->empty()) {
        prompter_.information(this, "提示", "该文件夹中没有数据包（*.zip）。");
        return std::nullopt;
    }
    return archives;
}

void TImportDataForm::importFolder()
{
    if (auto archives = chooseArchiveFolder("选择存放上报数据包的文件夹"))
        importArchives(std::move(*archives), exchange::ArchiveKind::Upload, false);
}

void TImportDataForm::importPhotoFolder()
{
    if (auto archives = chooseArchiveFolder("选择存放图片包的文件夹"))
        importArchives(std::move(*archives), exchange::ArchiveKind::Photos, false);
}

void TImportDataForm::preview()
{
    const QStringList files = prompter_.openFiles(this, "选择要预览的上报数据包", kFilter);
    if (!files.isEmpty())
        importArchives(paths(files), exchange::ArchiveKind::Upload, true);
}

void TImportDataForm::importArchives(std::vector<fs::path> archives, exchange::ArchiveKind kind, bool preview)
{
    // The questions are asked here, on the window's thread, while the worker waits.
    auto overwrite = [this](const TaskControl& control) -> exchange::OverwriteQuestion {
        return [this, &control](const std::string& question) {
            // The question text is copied into the closure, so it stays valid until the window's
            // thread runs it.
            return control.ask([this, text = QString::fromStdString(question)] {
                // Only OK answers yes; Cancel or closing the box answers no.
                return prompter_.message(this, Icon::Question, "操作提示", text, Buttons::OkCancel) == Answer::Ok;
            });
        };
    };
    auto again = [this](const TaskControl& control) {
        return [this, &control](const std::string& archive, const std::string& importedAt) {
            return control.ask([this, text = QString("数据包“%1”已于%2导入过，是否再次导入？")
                                                 .arg(QString::fromStdString(archive), QString::fromStdString(importedAt))] {
                return prompter_.question(this, "操作提示", text);
            });
        };
    };
    runInBackground(
        0,
        [run = run_, archives, kind, preview, overwrite, again](db::Database& db, const TaskControl& control) {
            exchange::ImportChoices choices;
            choices.dryRun = preview;
            choices.importAgain = again(control);
            // A preview shows what replacing the stored enterprises would do;
            // the real run asks before it replaces any.
            exchange::OverwriteQuestion ask = overwrite(control);
            // A preview answers yes to every overwrite question, so the dry run shows the full
            // effect of replacing enterprises.
            if (preview)
                ask = [](const std::string&) { return true; };
            // The total is never zero here: every caller passes a non-empty selection.
            const double total = double(archives.size());
            auto progress = [&control, total](std::size_t i, int percent) {
                // Overall share is the archives already done plus the current archive's fraction,
                // over the total. For example, with 4 archives, index 1 at 50% gives (1 + 0.5) / 4
                // = 0.375.
                control.progress((double(i) + percent / 100.0) / total);
            };
            const auto result = exchange::importArchives(run, db, archives, kind, ask, progress, choices);
            // The closing line starts with the run summary; the branches below append to it.
            AccountedRun done{exchange::runAccount(archives, result), exchange::runSummary(result, preview)};
            // Photos leave the database's size as it was: only data runs compact it.
            if (preview)
                done.closing += std::string(exchange::messages::kPreviewed) + "。";
            else if (kind == exchange::ArchiveKind::Upload)
                done.closing += exchange::compactAfterRun(db, result);
            return done;
        },
        [this, preview](const AccountedRun& done) {
            // This runs on the window's thread, so run_.scope is read from the window's own
            // context, not the worker's copy.
            auto* account = new TImportAccountForm(done.account, QString::fromStdString(done.closing), preview,
                                                   QString::fromStdString(reports::scopeName(run_.scope)), prompter_,
                                                   this);
            // The form deletes itself when closed. It blocks only this window, and show returns at
            // once.
            account->setAttribute(Qt::WA_DeleteOnClose);
            account->setWindowModality(Qt::WindowModal);
            account->show();
        });
}

void TImportDataForm::BitBtn2Click()
{
    const QStringList files = prompter_.openFiles(this, "选择图片包", kFilter);
    // Unlike BitBtn1Click, an empty selection does nothing here.
    if (!files.isEmpty())
        importArchives(paths(files), exchange::ArchiveKind::Photos, false);
}

void TImportDataForm::showHistory()
{
    // The history form reads the import history from db_ on the window's thread as it is built.
    auto* history = new TImportHistoryForm(db_, this);
    history->setAttribute(Qt::WA_DeleteOnClose);
    history->setWindowModality(Qt::WindowModal);
    history->show();
}

} // namespace veltora::ui
