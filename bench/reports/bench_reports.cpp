// Times the 27 summary tables at national level and at one provincial level
// with the report engine, and tables 1, 11 and 24 with the plain
// correlated-subquery statement (one subquery per measure column), in one run
// on one database; prints the times and the ratio oracle/engine. Then all 27
// national tables with their workbooks, as "全部表格" writes them, beside one
// plain read of every row and column of each source table.
#include "ReportOracle.h"
#include "db/Database.h"
#include "reports/ReportBatch.h"
#include "reports/ReportEngine.h"
#include "reports/SummaryLevel.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

using namespace veltora;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Processor time of this process: on a shared machine the fairer figure.
double cpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

struct Timing {
    double wall, processor;
};

Timing timeEngine(db::Database& db, int table, const shell::SummaryScope& scope)
{
    const auto start = Clock::now();
    const double cpu = cpuSeconds();
    const auto rows = reports::buildReportRows(db, reports::reportDefinition(table), reports::summaryLevel(scope));
    if (rows.empty())
        std::fprintf(stderr, "table %d: no rows\n", table);
    return {seconds(start), cpuSeconds() - cpu};
}

Timing timeOracle(db::Database& db, int table, const shell::SummaryScope& scope)
{
    const auto start = Clock::now();
    const double cpu = cpuSeconds();
    test::oracleReportRows(db, reports::reportDefinition(table), scope);
    return {seconds(start), cpuSeconds() - cpu};
}

// One read of every row and column of a table: what a single pass over a
// source table costs at the least.
Timing timePlainScan(db::Database& db, const char* table)
{
    const auto start = Clock::now();
    const double cpu = cpuSeconds();
    auto stmt = db.prepare(std::string("SELECT * FROM ") + table);
    sqlite3_stmt* raw = stmt.handle();
    const int columns = sqlite3_column_count(raw);
    long long touched = 0;
    while (stmt.step())
        for (int c = 0; c < columns; ++c)
            touched += sqlite3_column_type(raw, c);
    if (touched < 0)
        std::fprintf(stderr, "impossible\n");
    return {seconds(start), cpuSeconds() - cpu};
}

// All 27 national tables built together and written as workbooks into a
// fresh folder, against one plain scan of each of the four source tables.
void timeAllWorkbooks(db::Database& db)
{
    const shell::SummaryScope national{"国家汇总", "", "", "", ""};
    const auto folder = std::filesystem::temp_directory_path() /
                        ("bench-reports-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    Timing scans{0, 0};
    for (const char* table : {"tz_qiye", "tz_kudian", "tz_cangfang", "tz_youguan"}) {
        const auto t = timePlainScan(db, table);
        std::printf("  plain scan of %-11s %7.3f s (processor %.3f s)\n", table, t.wall, t.processor);
        scans = {scans.wall + t.wall, scans.processor + t.processor};
    }
    const auto start = Clock::now();
    const double cpu = cpuSeconds();
    const auto files = reports::writeAllReportWorkbooks(db, national, "汇总单位：全国", folder);
    const Timing all{seconds(start), cpuSeconds() - cpu};
    std::filesystem::remove_all(folder);
    std::printf("  all 27 national tables with %zu workbooks: %.3f s (processor %.3f s)\n", files.size(), all.wall,
                all.processor);
    std::printf("  one plain scan of each source table:      %.3f s (processor %.3f s)\n", scans.wall,
                scans.processor);
    std::printf("  ratio all tables / plain scans: %.2fx (processor %.2fx)\n", all.wall / scans.wall,
                all.processor / scans.processor);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: bench_reports DATABASE [--batch-only]\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    db::Database db(argv[1], db::Database::Mode::ReadOnly);
    std::printf("all tables at once against plain scans of the source tables:\n");
    timeAllWorkbooks(db);
    if (argc == 3 && std::string(argv[2]) == "--batch-only")
        return 0;
    const std::vector<std::pair<const char*, shell::SummaryScope>> levels = {
        {"national", {"国家汇总", "", "", "", ""}},
        {"province 410000", {"省级汇总", "410000", "河南省", "", ""}},
    };
    for (const auto& [name, scope] : levels) {
        std::printf("%s, engine:\n", name);
        double all = 0;
        const double cpuAll = cpuSeconds();
        for (int table = 1; table <= 27; ++table) {
            const auto t = timeEngine(db, table, scope);
            all += t.wall;
            std::printf("  table %2d  %7.3f s (processor %.3f s)\n", table, t.wall, t.processor);
        }
        std::printf("  all 27 tables one by one: %.3f s (processor %.3f s)\n", all, cpuSeconds() - cpuAll);
        std::vector<const reports::ReportDefinition*> definitions;
        for (const auto& d : reports::reportDefinitions())
            definitions.push_back(&d);
        const auto start = Clock::now();
        const double cpu = cpuSeconds();
        reports::buildReports(db, definitions, reports::summaryLevel(scope));
        std::printf("  all 27 tables together (one pass per source table): %.3f s (processor %.3f s)\n",
                    seconds(start), cpuSeconds() - cpu);
    }
    std::printf("oracle (one correlated subquery per measure column) against the engine:\n");
    for (const auto& [name, scope] : levels) {
        Timing oracleSum{0, 0}, engineSum{0, 0};
        for (int table : {1, 11, 24}) {
            const auto engine = timeEngine(db, table, scope);
            const auto oracle = timeOracle(db, table, scope);
            engineSum = {engineSum.wall + engine.wall, engineSum.processor + engine.processor};
            oracleSum = {oracleSum.wall + oracle.wall, oracleSum.processor + oracle.processor};
            std::printf("  %-16s table %2d  engine %7.3f s  oracle %8.3f s  ratio %6.1fx"
                        "  (processor: %.3f s, %.3f s, %.1fx)\n",
                        name, table, engine.wall, oracle.wall, oracle.wall / engine.wall, engine.processor,
                        oracle.processor, oracle.processor / engine.processor);
        }
        std::printf("  %-16s tables 1, 11, 24  engine %.3f s  oracle %.3f s  ratio %.1fx"
                    "  (processor: %.3f s, %.3f s, %.1fx)\n",
                    name, engineSum.wall, oracleSum.wall, oracleSum.wall / engineSum.wall, engineSum.processor,
                    oracleSum.processor, oracleSum.processor / engineSum.processor);
    }
    return 0;
}
