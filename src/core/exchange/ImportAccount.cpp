/*
 * Decides and records what an import does to each sent enterprise: meetStored compares a sent
 * enterprise with the stored tz_qiye row, actionText gives an action's word for the account, and
 * writeAccountCsv writes the account lines.
 */
#include "exchange/ImportAccount.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "text/Csv.h"

#include <array>

namespace veltora::exchange {

const char* actionText(EnterpriseAction action)
{
    switch (action) {
    case EnterpriseAction::Added: return "新增";
    case EnterpriseAction::Replaced: return "替换";
    case EnterpriseAction::Kept: return "保留";
    case EnterpriseAction::Refused: return "拒绝";
    }
    return "";
}

EnterpriseOutcome meetStored(db::Database& db, const std::string& code, const std::string& name,
                             const std::string& county, const std::string& sentStamp)
{
    EnterpriseOutcome outcome{code, name, county, EnterpriseAction::Added, false};
    // Both stamps fall back to empty text, so a stored enterprise with neither counts as oldest;
    // max picks the later one by text comparison.
    auto& stored = db.cached("SELECT max(coalesce(tbsj, ''), coalesce(xgsj, '')) FROM tz_qiye WHERE qyzzjgdm = ?");
    stored.bind(1, code);
    if (stored.step()) {
        outcome.action = EnterpriseAction::Replaced;
        // Stamps compare as text, so this orders them only when both use the same layout; an equal
        // stamp is not newer.
        outcome.storedIsNewer = stored.text(0) > sentStamp;
    }
    stored.reset(); // a cached statement keeps no read open
    return outcome;
}

void writeAccountCsv(const std::filesystem::path& target, const std::vector<AccountLine>& lines)
{
    text::CsvFile csv(target);
    csv.line(std::array<std::string_view, 5>{"文件", "企业代码", "企业名称", "动作", "原因"});
    for (const auto& line : lines) {
        const auto& e = line.enterprise;
        csv.line(std::array<std::string_view, 5>{line.archive, e.code, e.name, actionText(e.action), line.reason});
    }
    csv.commit();
}

} // namespace veltora::exchange
