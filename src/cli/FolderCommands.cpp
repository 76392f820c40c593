// init, sample and check: setting up and checking a program folder.
#include "Command.h"
#include "db/Schema.h"
#include "model/SampleSurvey.h"

#include <iostream>

namespace veltora::cli {

namespace {

const Registration init([](CLI::App& app, Context& context) {
    auto* cmd = app.add_subcommand("init", "create or initialise a program folder and say where it is");
    // appDir() resolves the folder and initialises it from the delivered files when it is new, so
    // init only has to ask for it.
    cmd->callback([&context] { std::cout << "program folder: " << context.appDir().string() << "\n"; });
});

// These defaults apply when the options are omitted: small scale and seed 1.
struct SampleOptions {
    std::string scale = "small";
    std::uint64_t seed = 1;
};

const Registration sample([](CLI::App& app, Context& context) {
    auto options = std::make_shared<SampleOptions>();
    auto* cmd = app.add_subcommand("sample", "fill the database with a deterministic synthetic survey");
    // CLI11 rejects any other scale name before the callback, so parseSampleScale only sees one of
    // these three.
    cmd->add_option("--scale", options->scale, "small (~300 enterprises), medium (~5,000) or national (~60,000)")
        ->check(CLI::IsMember({"small", "medium", "national"}));
    cmd->add_option("--seed", options->seed, "seed of the generator");
    cmd->callback([&context, options] {
        model::SampleScale scale;
        model::parseSampleScale(options->scale, scale);
        auto& db = context.database();
        // COUNT(*) yields one row even on an empty table, so one step() makes integer(0) readable;
        // any existing enterprise stops generation.
        auto existing = db.prepare("SELECT COUNT(*) FROM tz_qiye");
        existing.step();
        if (existing.integer(0) > 0)
            throw UserError("the database already holds enterprises; use an empty program folder");
        // generateSampleSurvey returns the count it created at each level, and all of them are
        // printed on one line.
        auto counts = model::generateSampleSurvey(db, scale, options->seed,
                                                  [](double share) { progressLine("generating", share); });
        std::cout << counts.enterprises << " enterprises, " << counts.depots << " depots, " << counts.warehouses
                  << " warehouses, " << counts.bays << " bays, " << counts.positions << " cargo positions, "
                  << counts.tanks << " tanks\n";
    });
});

const Registration check([](CLI::App& app, Context& context) {
    auto* cmd = app.add_subcommand("check", "run the integrity check and verify the schema");
    cmd->callback([&context] {
        // An empty findings list prints ok; otherwise each finding goes to stderr, and the
        // UserError carries only their count.
        auto findings = db::verifyDatabase(context.database());
        if (findings.empty()) {
            std::cout << "ok\n";
            return;
        }
        for (const auto& f : findings)
            std::cerr << f << "\n";
        throw UserError("the database has " + std::to_string(findings.size()) + " problem(s)");
    });
});

} // namespace

} // namespace veltora::cli
