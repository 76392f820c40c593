// Times the 27 summary tables at national level and at one provincial level
// with the report engine, and tables 1, 11 and 24 with the plain
// correlated-subquery statement (one subquery per measure column), in one run
// on one database; prints the times and the ratio oracle/engine.
#include "ReportOracle.h"
#include "db/Database.h"
#include "reports/ReportEngine.h"
#include "reports/SummaryLevel.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace veltora;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Processor time of this process: on a shared machine the fairer figure.
double cpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

double timeEngine(db::Database& db, int table, const shell::SummaryScope& scope)
{
    const auto start = Clock::now();
    const auto rows = reports::buildReportRows(db, reports::reportDefinition(table), reports::summaryLevel(scope));
    if (rows.empty())
        std::fprintf(stderr, "table %d: no rows\n", table);
    return seconds(start);
}

double timeOracle(db::Database& db, int table, const shell::SummaryScope& scope)
{
    const auto start = Clock::now();
    test::oracleReportRows(db, reports::reportDefinition(table), scope);
    return seconds(start);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_reports DATABASE\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    db::Database db(argv[1], db::Database::Mode::ReadOnly);
    const std::vector<std::pair<const char*, shell::SummaryScope>> levels = {
        {"national", {"国家汇总", "", "", "", ""}},
        {"province 410000", {"省级汇总", "410000", "河南省", "", ""}},
    };
    for (const auto& [name, scope] : levels) {
        std::printf("%s, engine:\n", name);
        double all = 0;
        const double cpuAll = cpuSeconds();
        for (int table = 1; table <= 27; ++table) {
            const double t = timeEngine(db, table, scope);
            all += t;
            std::printf("  table %2d  %7.3f s\n", table, t);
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
        double oracleSum = 0, engineSum = 0;
        for (int table : {1, 11, 24}) {
            const double engine = timeEngine(db, table, scope);
            const double oracle = timeOracle(db, table, scope);
            engineSum += engine;
            oracleSum += oracle;
            std::printf("  %-16s table %2d  engine %7.3f s  oracle %8.3f s  ratio %6.1fx\n", name, table, engine,
                        oracle, oracle / engine);
        }
        std::printf("  %-16s tables 1, 11, 24  engine %.3f s  oracle %.3f s  ratio %.1fx\n", name, engineSum,
                    oracleSum, oracleSum / engineSum);
    }
    return 0;
}
