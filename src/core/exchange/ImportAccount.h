#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::exchange {

// What an import did, or would do, to one enterprise an archive carries.
enum class EnterpriseAction {
    Added,    // 新增: not stored before
    Replaced, // 替换: the stored enterprise gave way to the sent one
    Kept,     // 保留: the user chose to keep the stored enterprise
    Refused,  // 拒绝: the archive could not land
};

const char* actionText(EnterpriseAction action);

struct EnterpriseOutcome {
    std::string code;
    std::string name;
    std::string county;         // xzqhdm
    EnterpriseAction action = EnterpriseAction::Added;
    bool storedIsNewer = false; // the stored enterprise was changed after the sent one
};

// The account of one archive: its enterprises with their actions, the rows
// it carried per table and its photos.
struct ArchiveAccount {
    std::vector<EnterpriseOutcome> enterprises;
    std::map<std::string, std::int64_t> rows;
    int photos = 0;
};

// How a sent enterprise meets the stored one: Added or Replaced, and whether
// the stored one was filled in or changed later (`sentStamp` is the later of
// the sent tbsj and xgsj, as stored text).
EnterpriseOutcome meetStored(db::Database& db, const std::string& code, const std::string& name,
                             const std::string& county, const std::string& sentStamp);

// One line of an account: the archive's file name, the enterprise and the
// action, and the reason (a refusal's, or a warning such as a newer stored
// enterprise).
struct AccountLine {
    std::string archive;
    EnterpriseOutcome enterprise;
    std::string reason;
};

// Writes the lines as CSV (text::CsvFile) with the header 文件,企业代码,企业名称,动作,原因.
void writeAccountCsv(const std::filesystem::path& target, const std::vector<AccountLine>& lines);

} // namespace veltora::exchange
