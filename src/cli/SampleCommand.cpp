// sample: fill an empty database with a deterministic synthetic survey.
#include "Commands.h"
#include "geo/ProvinceOutlines.h"
#include "model/SampleSurvey.h"
#include "shell/ProgramFolder.h"

namespace veltora::cli {

namespace {

// Defaults to the small scale and seed 1. The seed is passed to the generator as given.
struct SampleOptions {
    std::string scale = "small";
    std::uint64_t seed = 1;
};

} // namespace

void addSampleCommand(CLI::App& app, Context& context)
{
    auto options = std::make_shared<SampleOptions>();
    auto* cmd = app.add_subcommand("sample", "fill the database with a deterministic synthetic survey");
    cmd->add_option("--scale", options->scale, "small (~300 enterprises), medium (~5,000) or national (~60,000)")
        ->check(CLI::IsMember({"small", "medium", "national"}));
    cmd->add_option("--seed", options->seed, "seed of the generator");
    cmd->callback([&context, options] {
        model::SampleScale scale;
        // --scale has already been checked against the three names, so this only maps the text to
        // a SampleScale.
        model::parseSampleScale(options->scale, scale);
        auto& db = context.database();
        auto existing = db.prepare("SELECT COUNT(*) FROM tz_qiye");
        existing.step();
        // Any existing enterprise row makes the command refuse before anything is generated, so a
        // sample is never added to enterprises already present.
        if (existing.integer(0) > 0)
            throw Failure(FailureKind::Refused, "数据库中已有企业，请使用空的程序文件夹。");
        // Depots inside their provinces, warehouses and tanks beside their depots.
        const auto outlines = geo::ProvinceOutlines::load(geo::outlinesFile(shell::deliveredDir()));
        // The outlines are passed by address; the local outlives the call.
        auto counts = model::generateSampleSurvey(db, scale, options->seed, context.progress("generating"), &outlines);
        context.out << counts.enterprises << " enterprises, " << counts.depots << " depots, " << counts.warehouses
                    << " warehouses, " << counts.bays << " bays, " << counts.positions << " cargo positions, "
                    << counts.tanks << " tanks\n";
    });
}

} // namespace veltora::cli
