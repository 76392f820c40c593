// Feeds arbitrary bytes to the program as its data-check rules file, and
// applies the rules it accepts to a database holding one enterprise. Failure
// (Corrupt, naming the line) is the expected answer to a bad rules file; the
// check itself never fails on rules that were accepted.
#include "FuzzSupport.h"
#include "geo/ProvinceOutlines.h"
#include "quality/QualityCheck.h"
#include "quality/Rules.h"
#include "shell/ProgramFolder.h"

#include <cstddef>
#include <cstdint>

using namespace veltora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static db::Database survey = fuzz::surveyWithOneEnterprise();
    static const auto outlines = geo::ProvinceOutlines::load(geo::outlinesFile(shell::deliveredDir()));
    std::vector<quality::Rule> rules;
    try {
        rules = quality::parseRules(fuzz::textOf(data, size), "rules.csv");
    } catch (const Failure&) {
        return 0;
    }
    quality::CheckOptions options{fuzz::scratchFolder(), &outlines, "2025-06-30 12:00:00", {}, 1};
    quality::checkQuality(survey, rules, {}, options);
    return 0;
}
