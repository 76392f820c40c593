#pragma once
#include "quality/Finding.h"
#include "quality/Rules.h"
#include "shell/RunContext.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace veltora::db { class Database; }
namespace veltora::geo { class ProvinceOutlines; }

namespace veltora::quality {

struct CheckOptions {
    std::filesystem::path appDir;                 // stored photo paths are relative to it
    const geo::ProvinceOutlines* outlines = nullptr; // required by inside-province rules
    std::string now;                              // "yyyy-MM-dd HH:mm:ss": later dates lie in the future
    std::function<void(double share)> progress;   // 0..1; may throw to stop the run
    // How many threads share the enterprises, by ranges of their codes, each
    // on a connection of its own; 0: one per processor, at most four, where
    // the survey is large enough to gain from it.
    unsigned parts = 0;
    // Set: only this enterprise and what lies below it is checked (after a
    // save), on the calling thread; its same-name finding still names the
    // other enterprises of its county.
    std::string enterprise = {};
};

// Applies the rules to the enterprises of `scope` (every enterprise when no
// level is set, as in the enterprise edition) and their depots, warehouses
// and tanks. Each survey table is read once, in key order, beside its parent,
// and every rule of the table is applied to each row as it passes; rows whose
// enterprise is not stored belong to no scope and are not checked. Findings
// come in the key order of their records (enterprises of the same name last)
// and refer to `rules`. Calls `progress` on the calling thread only.
std::vector<Finding> checkQuality(db::Database& db, const std::vector<Rule>& rules, const shell::SummaryScope& scope,
                                  const CheckOptions& options);

// The delivered rules and province outlines (read on the first call) applied
// as of now, photo paths taken under `appDir`; to one enterprise when
// `enterprise` is set.
std::vector<Finding> checkWithDeliveredRules(db::Database& db, const std::filesystem::path& appDir,
                                             const shell::SummaryScope& scope,
                                             const std::function<void(double share)>& progress = {},
                                             const std::string& enterprise = {});

// Puts `fresh`, the findings of checking `qyzzjgdm` alone, in the place of
// that enterprise's findings among `all`, the rest untouched and in order.
void replaceFindingsOf(std::vector<Finding>& all, const std::string& qyzzjgdm, std::vector<Finding> fresh);

// The statements the checks step through over the whole survey, one per
// survey table: what the rules read, with nothing checked (for benchmarks).
std::vector<std::string> checkStatements(db::Database& db, const std::vector<Rule>& rules);

// The findings in the order of their rules, each rule's in the order given.
std::vector<const Finding*> inRuleOrder(const std::vector<Finding>& findings);

// Whether any finding is an error.
bool hasError(const std::vector<Finding>& findings);

} // namespace veltora::quality
