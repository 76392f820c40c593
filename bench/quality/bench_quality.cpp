// Times the data checks over a whole program folder against their peer, the
// sqlite3 shell reading one column of each survey table, in one run on one
// database. Beside them it times the shell reading every column the rules
// need, in the checks' own statements (the floor the checks stand on), and
// the check of one enterprise alone as the window runs it after a save.
// Prints the findings per rule, the times and the ratios to the peer.
#include "db/Database.h"
#include "db/Schema.h"
#include "db/SqlText.h"
#include "geo/ProvinceOutlines.h"
#include "quality/EnterpriseNames.h"
#include "quality/QualityCheck.h"
#include "shell/ProgramFolder.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <stdexcept>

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

// The sqlite3 shell running `statements` on the database, output thrown away.
double shellRead(const fs::path& database, const std::vector<std::string>& statements, const fs::path& script)
{
    {
        std::ofstream out(script);
        for (const auto& s : statements)
            out << s << ";\n";
    }
    const std::string command =
        "sqlite3 -readonly '" + database.string() + "' < '" + script.string() + "' > /dev/null";
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("the sqlite3 shell failed: " + command);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One column of each survey table: its first column outside the key.
std::vector<std::string> oneColumnEach()
{
    std::vector<std::string> statements;
    for (const auto& table : db::surveyTables())
        for (const auto& column : table.columns)
            if (std::find(table.key.begin(), table.key.end(), column.name) == table.key.end()) {
                statements.push_back("SELECT " + std::string(column.name) + " FROM " + std::string(table.name));
                break;
            }
    return statements;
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
    const fs::path database = folder / "ccdata.mdb";
    db::Database db(database, db::Database::Mode::ReadOnly);
    // Another rules file shows what a part of the rules costs.
    const auto rules = quality::loadRules(argc == 3 ? fs::path(argv[2]) : quality::rulesFile(shell::deliveredDir()));
    const auto outlines = geo::ProvinceOutlines::load(geo::outlinesFile(shell::deliveredDir()));
    const fs::path script = fs::temp_directory_path() / ("bench_quality_" + std::to_string(getpid()) + ".sql");

    const auto peerStatements = oneColumnEach();
    const auto floorStatements = quality::checkStatements(db, rules);
    shellRead(database, floorStatements, script); // the file into the page cache, for every side alike
    const double peer = shellRead(database, peerStatements, script);
    const double floor = shellRead(database, floorStatements, script);
    fs::remove(script);

    std::vector<quality::Finding> findings;
    const Timing check = timed([&] {
        findings = quality::checkQuality(db, rules, {}, {folder, &outlines, db::currentDateTime(), {}});
    });

    // The enterprise with the most warehouses: the longest check of one.
    auto largest = db.prepare("SELECT qyzzjgdm FROM tz_cangfang GROUP BY qyzzjgdm ORDER BY COUNT(*) DESC LIMIT 1");
    const std::string enterprise = largest.step() ? largest.text(0) : std::string();
    double recheck = 1e9;
    std::size_t ofOne = 0;
    for (int run = 0; run < 3; ++run)
        recheck = std::min(recheck, timed([&] {
                                        const quality::CheckOptions options{folder, &outlines, db::currentDateTime(),
                                                                            {}, 0, enterprise};
                                        const auto fresh = quality::checkQuality(db, rules, {}, options);
                                        ofOne = fresh.size() + quality::enterpriseNames(db, fresh).size();
                                    }).wall);

    std::map<std::string, std::size_t> perRule;
    for (const auto& f : findings)
        ++perRule[f.ruleId()];
    std::printf("findings: %zu\n", findings.size());
    for (const auto& [id, count] : perRule)
        std::printf("  %-22s %zu\n", id.c_str(), count);
    std::printf("peer, one column of each survey table:\n");
    for (const auto& s : peerStatements)
        std::printf("  %s\n", s.c_str());
    std::printf("%-52s %8s %8s\n", "", "wall s", "cpu s");
    std::printf("%-52s %8.2f\n", "sqlite3 shell: one column of each survey table", peer);
    std::printf("%-52s %8.2f\n", "sqlite3 shell: every column the rules read", floor);
    std::printf("%-52s %8.2f %8.2f\n", "data checks, whole survey (all rules)", check.wall, check.processor);
    std::printf("%-52s %8.3f\n", ("check of one enterprise (" + enterprise + ")").c_str(), recheck);
    std::printf("ratio checks/peer: %.2f (goal <= 3: %s)\n", check.wall / peer, check.wall / peer <= 3 ? "met" : "NOT met");
    std::printf("ratio floor/peer:  %.2f\n", floor / peer);
    std::printf("one enterprise: %.3f s (goal < 0.5 s: %s; %zu findings and names)\n", recheck,
                recheck < 0.5 ? "met" : "NOT met", ofOne);
    return 0;
}
