// Times the data checks over a whole program folder against its peer, one
// plain read of every row and column of each survey table, in one run on one
// database; prints both, the ratio check/read and the findings per rule.
#include "db/Database.h"
#include "db/Schema.h"
#include "db/SqlText.h"
#include "geo/ProvinceOutlines.h"
#include "quality/QualityCheck.h"
#include "shell/ProgramFolder.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>

using namespace veltora;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

struct Timing {
    double wall, processor;
};

template <typename Work> Timing timed(Work work)
{
    const auto start = Clock::now();
    const std::clock_t cpu = std::clock();
    work();
    return {std::chrono::duration<double>(Clock::now() - start).count(), double(std::clock() - cpu) / CLOCKS_PER_SEC};
}

// Every row and column of the six survey tables, each value taken as the
// check takes it (text as text, numbers as numbers).
std::size_t plainRead(db::Database& db)
{
    std::size_t bytes = 0;
    for (const auto& table : db::surveyTables()) {
        auto stmt = db.prepare("SELECT * FROM " + std::string(table.name));
        sqlite3_stmt* raw = stmt.handle();
        const int columns = sqlite3_column_count(raw);
        while (stmt.step())
            for (int c = 0; c < columns; ++c)
                if (sqlite3_column_type(raw, c) == SQLITE_TEXT)
                    bytes += std::size_t(sqlite3_column_bytes(raw, c)) + (sqlite3_column_text(raw, c) ? 0 : 1);
                else
                    bytes += sqlite3_column_double(raw, c) != 0;
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: bench_quality PROGRAM_FOLDER [RULES.csv]\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const fs::path folder = argv[1];
    db::Database db(folder / "ccdata.mdb", db::Database::Mode::ReadOnly);
    // Another rules file shows what a part of the rules costs.
    const auto rules = quality::loadRules(argc == 3 ? fs::path(argv[2]) : quality::rulesFile(shell::deliveredDir()));
    const auto outlines = geo::ProvinceOutlines::load(geo::outlinesFile(shell::deliveredDir()));

    plainRead(db); // the file into the page cache, for both sides alike
    std::vector<quality::Finding> findings;
    const Timing read = timed([&] { plainRead(db); });
    const Timing check = timed([&] {
        findings = quality::checkQuality(db, rules, {}, {folder, &outlines, db::currentDateTime(), {}});
    });

    std::map<std::string, std::size_t> perRule;
    for (const auto& f : findings)
        ++perRule[f.ruleId()];
    std::printf("findings: %zu\n", findings.size());
    for (const auto& [id, count] : perRule)
        std::printf("  %-22s %zu\n", id.c_str(), count);
    std::printf("%-34s %8s %8s\n", "", "wall s", "cpu s");
    std::printf("%-34s %8.2f %8.2f\n", "plain read of the survey tables", read.wall, read.processor);
    std::printf("%-34s %8.2f %8.2f\n", "data checks (all rules)", check.wall, check.processor);
    std::printf("ratio check/read: %.2f (cpu %.2f)\n", check.wall / read.wall, check.processor / read.processor);
    std::printf("goal: the checks under 10 s: %s\n", check.wall < 10 ? "met" : "NOT met");
    return 0;
}
