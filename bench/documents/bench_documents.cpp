// QR label sheet throughput: one enterprise with 10,000 labels (9,000 cargo
// positions and 1,000 tanks) written as a label sheet, against the peer of
// encoding and writing the same 10,000 symbols alone (libqrencode + libpng,
// no workbook). Prints the time per 1,000 labels and the ratio.
#include "db/Database.h"
#include "db/Transaction.h"
#include "documents/Labels.h"
#include "documents/QrSymbol.h"
#include "shell/ProgramFolder.h"
#include "text/Gbk.h"

#include <chrono>
#include <ctime>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace veltora;

namespace {

// 9,000 positions and 1,000 tanks give the 10,000 labels that the per-1,000 and per-10,000 figures
// below are scaled from.
constexpr int kPositions = 9000;
constexpr int kTanks = 1000;
const std::string kCode = "91000000X";

// Left-pads the decimal form of value with zeros to width characters, so digits(7, 3) gives "007".
std::string digits(int value, int width)
{
    std::string text = std::to_string(value);
    return std::string(static_cast<std::size_t>(width) - text.size(), '0') + text;
}

// Every insert runs inside one transaction that is committed once at the end.
void fill(db::Database& db)
{
    db::Transaction transaction(db);
    auto position = db.prepare("INSERT INTO tz_huowei (qyzzjgdm, kdbm, cfbm, ajbh, hwbh) VALUES (?, ?, ?, ?, ?)");
    for (int i = 0; i < kPositions; ++i) {
        // Each index maps to a distinct key: kdbm 001..003 from i / 3000, cfbm 001..100, ajbh
        // 001..003 and hwbh 01..10; for example, i = 4321 gives 002, 045, 001, 02.
        position.bindAll(kCode, digits(1 + i / 3000, 3), digits(1 + (i / 30) % 100, 3), digits(1 + (i / 10) % 3, 3),
                         digits(1 + i % 10, 2));
        position.run();
        // Resetting after each run lets the same prepared statement take the next row's bindings.
        position.reset();
    }
    auto tank = db.prepare("INSERT INTO tz_youguan (qyzzjgdm, kdbm, ygbm) VALUES (?, ?, ?)");
    for (int i = 0; i < kTanks; ++i) {
        // Two depots of 500 tanks each, ygbm 001..500.
        tank.bindAll(kCode, digits(1 + i / 500, 3), digits(1 + i % 500, 3));
        tank.run();
        tank.reset();
    }
    transaction.commit();
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Processor time of the whole process (all threads) since `since`.
double cpuSeconds(std::clock_t since) { return static_cast<double>(std::clock() - since) / CLOCKS_PER_SEC; }

// Gives the one-minute load average with one decimal, or "unknown" when getloadavg does not return
// exactly one sample.
std::string loadAverage()
{
    double load[1] = {0};
    if (getloadavg(load, 1) != 1)
        return "unknown";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", load[0]);
    return text;
}

} // namespace

int main()
{
    // The process id in the folder name keeps concurrent runs from sharing a work folder.
    const fs::path work = fs::temp_directory_path() / ("veltora-bench-documents-" + std::to_string(::getpid()));
    fs::create_directories(work);
    int status = 0;
    try {
        shell::initialiseAppDir(work / "app", shell::deliveredDir());
        db::Database db(work / "app" / "ccdata.mdb");
        fill(db);
        // The rows are read before either clock starts, so neither timing includes reading them.
        const auto rows = documents::labelRows(db, kCode);
        const double labels = static_cast<double>(rows.size());

        auto start = std::chrono::steady_clock::now();
        auto cpuStart = std::clock();
        fs::create_directories(work / "peer");
        // The peer writes one PNG per row in a plain loop on this thread, with no workbook.
        for (const auto& row : rows)
            documents::writeQrPng(*text::toGbk(row.text()), work / "peer" / documents::symbolFileName(row.key()));
        const double peer = seconds(start);
        const double peerCpu = cpuSeconds(cpuStart);

        start = std::chrono::steady_clock::now();
        cpuStart = std::clock();
        // The sheet is timed after the peer, from the same filled database, so both sides cover
        // the same 10,000 symbols.
        documents::writeLabelSheet(db, kCode, work / "app" / "temp", work / "labels.xlsx");
        const double sheet = seconds(start);
        const double sheetCpu = cpuSeconds(cpuStart);

        std::printf("labels:                         %.0f (%d cargo positions, %d tanks)\n", labels, kPositions, kTanks);
        std::printf("threads:                        %u hardware threads, load average %s\n",
                    std::thread::hardware_concurrency(), loadAverage().c_str());
        // The per-1,000 figure is sheet / labels * 1000; for example, 3.2 s over 10,000 labels
        // gives 0.320 s.
        std::printf("label sheet (symbols + xlsx):   %.2f s wall, %.2f s processor; %.3f s per 1,000 labels; %.1f MB\n",
                    sheet, sheetCpu, sheet / labels * 1000,
                    static_cast<double>(fs::file_size(work / "labels.xlsx")) / 1e6);
        std::printf("peer (symbols as PNG only, one thread): %.2f s wall, %.2f s processor; %.3f s per 1,000 labels\n",
                    peer, peerCpu, peer / labels * 1000);
        // A ratio above 1 means the sheet took longer than writing the bare symbols.
        std::printf("ratio sheet / peer:             %.2f wall, %.2f processor\n", sheet / peer, sheetCpu / peerCpu);
        // On a shared machine the wall time grows with the load; the processor
        // time is what the work itself costs.
        std::printf("goal under 5 s for 10,000 labels: wall %s, processor time %s\n",
                    sheet / labels * 10000 < 5 ? "met" : "NOT met", sheetCpu / labels * 10000 < 5 ? "met" : "NOT met");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_documents: %s\n", e.what());
        status = 1;
    }
    // Cleanup comes after the catch, so the work folder is removed after a failed run as well.
    fs::remove_all(work);
    return status;
}
