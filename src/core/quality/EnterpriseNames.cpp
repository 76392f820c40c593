/*
 * Looks up qymc and sheng once per distinct qyzzjgdm in the findings, reusing one prepared
 * statement reset before each lookup. A code with no tz_qiye row still gets an entry, a default
 * EnterpriseName.
 */
#include "quality/EnterpriseNames.h"
#include "db/Database.h"

namespace veltora::quality {

std::unordered_map<std::string, EnterpriseName> enterpriseNames(db::Database& db, const std::vector<Finding>& findings)
{
    std::unordered_map<std::string, EnterpriseName> names;
    auto lookup = db.prepare("SELECT qymc, sheng FROM tz_qiye WHERE qyzzjgdm = ?");
    for (const auto& f : findings) {
        if (names.contains(f.qyzzjgdm))
            continue;
        lookup.reset();
        EnterpriseName stored;
        if (lookup.bind(1, f.qyzzjgdm).step())
            stored = {lookup.text(0), lookup.text(1)};
        names.emplace(f.qyzzjgdm, std::move(stored));
    }
    return names;
}

} // namespace veltora::quality
