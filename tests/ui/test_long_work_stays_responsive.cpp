// Long work beside the window on a medium sample survey: while an upload
// archive is made and imported (alone, and as a batch of three, with the
// compaction after it), a label sheet is written and the code comparison of
// the whole country runs, the window's event loop never stalls for 200 ms or more, and what the
// window produced equals what the core functions produce when called
// directly; a save of the code comparison closed midway is cancelled or waited for. The sample is made once per run (3–9 s on two shared cores); the
// whole test takes about 75 s, the batch a third of it.
#include "db/Database.h"
#include "db/Schema.h"
#include "documents/Labels.h"
#include "exchange/ArchiveImport.h"
#include "model/SampleSurvey.h"
#include "reports/CodeComparison.h"
#include "reports/CodeComparisonWalk.h"
#include "sheets/XlsxReader.h"
#include "shell/RunContext.h"
#include "support/TestFolder.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/ScriptedPrompter.h"
#include "ui/exchange/ImportAccountForm.h"
#include "ui/exchange/ImportDataForm.h"
#include "ui/exchange/MakeDataForm.h"
#include "ui/records/QIYEFrm.h"
#include "ui/reports/HzForm3_4.h"
#include "ui/reports/ReportWindow.h"
#include "ui/shell/MainForm.h"

#include <QAction>
#include <QComboBox>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <algorithm>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;
using namespace veltora;

namespace {

constexpr qint64 kLongestAllowedStall = 200; // ms
constexpr int kRunTimeout = 300000;          // ms

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

// A summary-office program folder (it sends and takes whole databases).
struct Office {
    test::TestFolder folder;
    shell::RunContext run;

    Office()
    {
        std::ofstream(folder.dir() / "conf.ini") << "[sys]\nversion=1\n";
        run.appDir = folder.dir();
        run.settings = shell::Settings::load(folder.dir() / "conf.ini");
    }
    db::Database& db() { return folder.db(); }
};

// The longest time the event loop went without serving a 10 ms timer.
class StallMeter {
public:
    StallMeter()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        clock_.start();
        timer_.start();
    }
    qint64 longest()
    {
        tick();
        return longest_;
    }

private:
    void tick() { longest_ = std::max(longest_, clock_.restart()); }

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

// Starts a run with `start` and waits in an event loop, as the program's own,
// for `finished`; returns the longest stall of the loop meanwhile, -1 when
// the run did not end in time.
template <class Sender, class Signal>
qint64 longestStallOf(const char* what, const std::function<void()>& start, Sender* sender, Signal finished)
{
    QSignalSpy spy(sender, finished);
    QElapsedTimer total;
    total.start();
    StallMeter meter;
    start();
    if (spy.isEmpty() && !spy.wait(kRunTimeout))
        return -1;
    const qint64 longest = meter.longest();
    qInfo("%s: took %lld ms, longest stall of the window's event loop %lld ms", what, total.elapsed(), longest);
    return longest;
}

// The bytes of a file, as a digest.
QByteArray fileDigest(const fs::path& file)
{
    QFile f(q(file));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (f.open(QIODevice::ReadOnly))
        hash.addData(&f);
    return hash.result();
}

// Every file and folder below `folder`, relative to it.
QStringList namesBelow(const fs::path& folder)
{
    QStringList names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names << q(fs::relative(entry.path(), folder));
    names.sort();
    return names;
}

// A digest of every row of the survey tables, in record order.
QByteArray surveyDigest(db::Database& db)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto& table : db::surveyTables()) {
        auto rows = db.prepare("SELECT * FROM " + db::quoteIdentifier(table.name) + " ORDER BY rowid");
        while (rows.step())
            for (int c = 0; c < rows.columnCount(); ++c) {
                hash.addData(QByteArrayView(rows.text(c).data(), qsizetype(rows.text(c).size())));
                hash.addData(QByteArrayView(rows.isNull(c) ? "\x01" : "\x02", 1));
            }
    }
    return hash.result();
}

std::int64_t freePages(db::Database& db)
{
    auto pages = db.prepare("PRAGMA freelist_count");
    pages.step();
    return pages.integer(0);
}

// The texts of the first sheet of a workbook, cell by cell.
std::vector<std::vector<std::string>> sheetTexts(const fs::path& workbook)
{
    const auto sheet = sheets::XlsxReader(workbook).sheetAt(0, {100000, 64});
    std::vector<std::vector<std::string>> texts;
    for (const auto& row : sheet.rows) {
        texts.emplace_back();
        for (const auto& cell : row.cells)
            texts.back().push_back(cell.text);
    }
    return texts;
}

// Whether the last account `form` showed says all of `archives` were imported.
bool imported(const ui::TImportDataForm& form, int archives)
{
    const auto accounts = form.findChildren<ui::TImportAccountForm*>();
    return !accounts.isEmpty() && accounts.last()->ClosingLabel->text().startsWith(
                                      QString("共%1个数据包：导入%1个，").arg(archives));
}

} // namespace

class LongWorkTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Office> sample_;
    test::TempDir out_;

private slots:
    void initTestCase()
    {
        sample_ = std::make_unique<Office>();
        QElapsedTimer clock;
        clock.start();
        const auto counts = model::generateSampleSurvey(sample_->db(), model::SampleScale::Medium, 1);
        qInfo("medium sample: %lld enterprises, %lld cargo positions, %lld tanks, made in %lld ms",
              static_cast<long long>(counts.enterprises), static_cast<long long>(counts.positions),
              static_cast<long long>(counts.tanks), clock.elapsed());
    }

    void uploadArchiveAndImportWithCompaction()
    {
        ui::ScriptedPrompter prompter;
        const fs::path archive = out_.path() / "upload.zip";
        {
            ui::TMakeDataForm form(sample_->run, sample_->db(), prompter);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            prompter.files.enqueue(q(archive));
            const qint64 stall = longestStallOf("upload archive", [&] { form.BitBtn1->click(); },
                                                form.findChild<ui::BackgroundTask*>(), &ui::BackgroundTask::finished);
            QCOMPARE(prompter.lastText(), QString("文件保存成功！"));
            QVERIFY(stall >= 0 && stall < kLongestAllowedStall);
        }

        Office office;
        ui::TImportDataForm form(office.run, office.db(), prompter);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        prompter.fileLists.enqueue({q(archive)});
        const qint64 stall = longestStallOf("import of the upload archive with compaction", [&] { form.BitBtn1->click(); },
                                            form.findChild<ui::BackgroundTask*>(), &ui::BackgroundTask::finished);
        QVERIFY(stall >= 0 && stall < kLongestAllowedStall);
        QVERIFY(imported(form, 1));

        Office direct;
        const auto result = exchange::importUploadArchive(direct.run, direct.db(), archive, [](const std::string&) {
            return true;
        });
        QVERIFY(!result.outcome.failed());
        QVERIFY(!exchange::compactDatabase(direct.db()));
        QCOMPARE(surveyDigest(office.db()), surveyDigest(direct.db()));
        QCOMPARE(freePages(office.db()), std::int64_t(0));
    }

    // Three copies of the upload archive in one run: the first lands, the
    // others are asked for (same bytes) and replace it, compaction once after.
    void batchOfArchives()
    {
        const fs::path archive = out_.path() / "upload.zip";
        QVERIFY(fs::exists(archive));
        QStringList chosen;
        for (const char* name : {"copy1.zip", "copy2.zip", "copy3.zip"}) {
            fs::copy_file(archive, out_.path() / name, fs::copy_options::overwrite_existing);
            chosen.append(q(out_.path() / name));
        }
        Office office;
        ui::ScriptedPrompter prompter;
        ui::TImportDataForm form(office.run, office.db(), prompter);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        prompter.fileLists.enqueue(chosen);
        prompter.answers.enqueue(ui::Answer::Yes);
        prompter.answers.enqueue(ui::Answer::Yes);
        const qint64 stall = longestStallOf("import of a batch of three archives with compaction",
                                            [&] { form.BitBtn1->click(); }, form.findChild<ui::BackgroundTask*>(),
                                            &ui::BackgroundTask::finished);
        QVERIFY(stall >= 0 && stall < kLongestAllowedStall);
        QCOMPARE(prompter.messages.size(), 2);
        QVERIFY(imported(form, 3));
    }

    void labelSheet()
    {
        ui::ScriptedPrompter prompter;
        ui::TQIYEForm list(sample_->run, sample_->db(), prompter);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QString code = list.selectedEnterprise();
        QVERIFY(!code.isEmpty());
        const fs::path sheet = out_.path() / "labels.xlsx";
        prompter.files.enqueue(q(sheet));
        const qint64 stall = longestStallOf(
            "label sheet", [&] { list.findChild<QPushButton*>("BitBtn8")->click(); },
            list.findChild<ui::BackgroundTask*>(), &ui::BackgroundTask::finished);
        QCOMPARE(prompter.lastText(), QString("二维码导出成功！"));
        QVERIFY(stall >= 0 && stall < kLongestAllowedStall);

        const fs::path direct = out_.path() / "labels-direct.xlsx";
        documents::writeLabelSheet(sample_->db(), code.toStdString(), out_.path() / "symbols", direct);
        QVERIFY(!sheetTexts(direct).empty());
        QVERIFY(sheetTexts(sheet) == sheetTexts(direct));
    }

    // The whole country of the sample: the query runs beside the window, the
    // grid then reads its rows page by page on the window's thread, and a
    // jump to the end is as quick as a repaint. Every row the grid takes
    // equals the walk of the core.
    void codeComparisonOfTheWholeCountry()
    {
        shell::RunContext run = sample_->run;
        run.scope = {"国家汇总", "", "", "", ""};
        run.reportTitle = "代码对照汇总";
        ui::ScriptedPrompter prompter;
        ui::THzForm3_4 window(sample_->db(), run, prompter);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const qint64 stall =
            longestStallOf("code comparison", [&] { window.BitBtn3->click(); }, &window, &ui::THzForm3_4::queryShown);
        QVERIFY(stall >= 0 && stall < kLongestAllowedStall);

        QElapsedTimer jump;
        jump.start();
        window.AdvStringGrid1->scrollToBottom();
        QApplication::processEvents();
        qInfo("code comparison: the jump to the end took %lld ms", jump.elapsed());
        QVERIFY(jump.elapsed() < kLongestAllowedStall);

        QAbstractItemModel* grid = window.AdvStringGrid1->model();
        int r = ui::THzForm3_4::kFixedRows;
        reports::forEachCodeComparisonRow(sample_->db(), {}, [&](const reports::CodeComparisonRow& row) {
            const auto cells = reports::codeComparisonCells(row, r - ui::THzForm3_4::kFixedRows + 1);
            for (int c = 0; c < reports::kCodeComparisonColumns; ++c)
                if (grid->index(r, c).data().toString().toStdString() != cells[std::size_t(c)]) {
                    qWarning("row %d column %d differs", r, c);
                    return false;
                }
            ++r;
            return true;
        });
        QVERIFY(r > 100000);
        QCOMPARE(grid->rowCount(), r);
    }

    // Closing the code comparison window while it saves the whole country
    // asks first. Cancelling, even while the workbook is being compressed,
    // stops the save within moments and leaves neither the file nor a
    // temporary; waiting keeps the window until the workbook is complete,
    // its progress moving through the compression up to the end.
    void closingWhileCodesAreSavedAsks()
    {
        shell::RunContext run = sample_->run;
        run.scope = {"国家汇总", "", "", "", ""};
        run.reportTitle = "代码对照汇总";
        ui::ScriptedPrompter prompter;
        ui::THzForm3_4 window(sample_->db(), run, prompter);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy shown(&window, &ui::THzForm3_4::queryShown);
        window.BitBtn3->click();
        QVERIFY(shown.wait(kRunTimeout));
        const int listed = window.findChild<QLabel*>("LabelRows")->text().mid(2).chopped(2).toInt();
        QVERIFY(listed > 100000);
        auto* progress = window.findChild<QProgressBar*>("PB");
        std::vector<int> seen;
        connect(progress, &QProgressBar::valueChanged, &window, [&seen](int value) { seen.push_back(value); });
        const fs::path folder = out_.path() / "codes";
        fs::create_directories(folder);
        const QString question = "正在保存文件，是否取消保存？";

        // Cancelled once the rows are written and the workbook is being compressed.
        prompter.files.enqueue(q(folder / "cancelled.xlsx"));
        window.BitBtn1->click();
        QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 500, kRunTimeout);
        prompter.answers.enqueue(ui::Answer::Yes);
        QElapsedTimer clock;
        clock.start();
        window.BitBtn2->click();
        QCOMPARE(prompter.lastText(), question);
        QVERIFY(window.isVisible());
        QTRY_VERIFY(!window.isVisible());
        qInfo("code comparison: the save stopped %lld ms after its cancel", clock.elapsed());
        QVERIFY(clock.elapsed() < 2000);
        QCOMPARE(prompter.lastText(), question);
        QVERIFY(fs::is_empty(folder));

        // Waited for: the window stays busy until the file is complete.
        window.show();
        seen.clear();
        prompter.files.enqueue(q(folder / "waited.xlsx"));
        window.BitBtn1->click();
        prompter.answers.enqueue(ui::Answer::No);
        window.BitBtn2->click();
        QCOMPARE(prompter.lastText(), question);
        QVERIFY(window.isVisible() && window.isBusy());
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), kRunTimeout);
        QCOMPARE(prompter.lastText(), QString("保存成功！"));
        QVERIFY(std::any_of(seen.begin(), seen.end(), [](int v) { return v > 500 && v < 950; }));
        QVERIFY(std::find(seen.begin(), seen.end(), 1000) != seen.end());
        sheets::WorkbookLimits large;
        large.partBytes = 1ull << 30;
        const auto sheet = sheets::XlsxReader(folder / "waited.xlsx", large)
                               .sheetAt(0, {listed + 4, 14, [](int, int column, const std::string&) { return column == 1; }});
        QCOMPARE(sheet.lastRow(), listed + 4);
        QCOMPARE(sheet.cell(listed + 4, 1), std::to_string(listed));
        QCOMPARE(int(std::distance(fs::directory_iterator(folder), fs::directory_iterator())), 1);
    }

    // Backup of the sample and its restore over a small database run beside
    // the window; a restore stopped halfway leaves ccdata.mdb byte for byte
    // and the program folder as they were.
    void backupAndRestoreOfTheSample()
    {
        ui::ScriptedPrompter prompter;
        const fs::path backup = out_.path() / "sample.bak";
        {
            ui::TMainForm window(sample_->run, sample_->db(), prompter);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            prompter.answers.enqueue(ui::Answer::Ok);
            prompter.files.enqueue(q(backup));
            const qint64 stall = longestStallOf("backup of the sample", [&] {
                window.findChild<QAction*>("N9")->trigger();
            }, window.findChild<ui::BackgroundTask*>(), &ui::BackgroundTask::finished);
            QCOMPARE(prompter.lastText(), QString("数据备份成功！"));
            QVERIFY(stall >= 0 && stall < kLongestAllowedStall);
        }

        Office office;
        ui::TMainForm window(office.run, office.db(), prompter);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* task = window.findChild<ui::BackgroundTask*>();
        auto* stop = window.findChild<QPushButton*>("BtnStop");
        auto restore = [&] { window.findChild<QAction*>("N10")->trigger(); };
        prompter.answers.enqueue(ui::Answer::Ok);
        prompter.files.enqueue(q(backup));
        const qint64 stall = longestStallOf("restore of the sample", restore, task, &ui::BackgroundTask::finished);
        QCOMPARE(prompter.lastText(), QString("数据恢复成功！"));
        QVERIFY(stall >= 0 && stall < kLongestAllowedStall);
        QCOMPARE(surveyDigest(office.db()), surveyDigest(sample_->db()));

        office.db().exec("DELETE FROM tz_huowei WHERE rowid % 2 = 0");
        const QByteArray database = fileDigest(office.folder.databaseFile());
        const QStringList names = namesBelow(office.folder.dir());
        QObject::connect(task, &ui::BackgroundTask::progressed, stop, [stop](double share) {
            if (share > 0.3 && stop->isVisible())
                stop->click();
        });
        prompter.answers.enqueue(ui::Answer::Ok);
        prompter.files.enqueue(q(backup));
        QVERIFY(longestStallOf("restore stopped halfway", restore, task, &ui::BackgroundTask::finished) >= 0);
        QCOMPARE(prompter.lastText(), QString("数据恢复取消！"));
        QCOMPARE(fileDigest(office.folder.databaseFile()), database);
        QCOMPARE(namesBelow(office.folder.dir()), names);
        QVERIFY(window.menuBar()->isEnabled());
    }

    // Closing a report window while its national table is built stops the
    // build: the window goes at once, nothing is shown, nothing crashes.
    void closingDuringAReportBuildCancelsIt()
    {
        shell::RunContext run = sample_->run;
        run.scope = {"国家汇总", "", "", "", ""};
        ui::ScriptedPrompter prompter;
        QPointer<ui::ReportWindow> window = ui::openReportWindow(1, run, sample_->db(), prompter, nullptr);
        window->show();
        QVERIFY(!window->isBuilt());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(window->close());
        QTRY_VERIFY(!window);
        qInfo("report window closed %lld ms after the close during its build", clock.elapsed());
        QVERIFY(prompter.messages.isEmpty());
    }
};

QTEST_MAIN(LongWorkTest)
#include "test_long_work_stays_responsive.moc"
