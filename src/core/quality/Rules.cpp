/*
 * Turns the rule CSV into checked Rule values. loadRules reads the whole file and hands the text
 * to parseRules. parseRules walks the rows after the header, fills each Rule from seven fixed
 * columns, maps severity and kind names through fixed tables, splits the parameter field on
 * semicolons, and asks parameterProblem whether those parameters fit the kind and table. The first
 * problem found throws a Corrupt Failure naming the source and the file line, so a file with any
 * bad row yields no rules at all.
 */
#include "quality/Rules.h"
#include "base/Failure.h"
#include "db/Schema.h"
#include "text/Csv.h"
#include "text/Numbers.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace veltora::quality {

namespace {

// The tables a rule may name; parseRules refuses any other table.
constexpr std::string_view kRuleTables[] = {"tz_qiye",   "tz_kudian", "tz_cangfang",
                                            "tz_youguan", "tz_aojian", "tz_huowei"};

// Bays and cargo positions have no editor of their own: only their parent is checked.
bool isBayOrPosition(std::string_view table) { return table == "tz_aojian" || table == "tz_huowei"; }

// Maps the kind spelled in the file's fifth column to its RuleKind; the lookup is a linear search
// on the exact name.
struct KindName {
    std::string_view name;
    RuleKind kind;
};

constexpr KindName kKinds[] = {
    {"editor-required", RuleKind::EditorRequired}, {"editor-accepts", RuleKind::EditorAccepts},
    {"not-future", RuleKind::NotFuture},           {"year", RuleKind::Year},
    {"amount", RuleKind::Amount},                  {"sum-of-children", RuleKind::SumOfChildren},
    {"position", RuleKind::Position},              {"inside-province", RuleKind::InsideProvince},
    {"photo-file", RuleKind::PhotoFile},           {"same-name-in-county", RuleKind::SameNameInCounty},
    {"needs-any-child", RuleKind::NeedsAnyChild},  {"needs-each-child", RuleKind::NeedsEachChild},
    {"code-list", RuleKind::CodeList},             {"parent-stored", RuleKind::ParentStored},
};

// "a;b;c" → a, b, c.
std::vector<std::string> parameterList(const std::string& text)
{
    // Empty pieces are kept: "a;;b" gives "a", "", "b", and a text without ';' gives one element
    // holding the whole text.
    std::vector<std::string> list;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(';', from)) != std::string::npos; from = at + 1)
        list.push_back(text.substr(from, at - from));
    list.push_back(text.substr(from));
    return list;
}

// Where a rule's record keeps its children.
bool isChildTable(std::string_view table, std::string_view child)
{
    // Enterprises and depots both hold warehouses and tanks, and warehouses hold bays and cargo
    // positions; tanks and every other table have no child table here.
    if (table == "tz_qiye" || table == "tz_kudian")
        return child == "tz_cangfang" || child == "tz_youguan";
    if (table == "tz_cangfang")
        return child == "tz_aojian" || child == "tz_huowei";
    return false;
}

bool isColumn(std::string_view table, std::string_view column)
{
    const auto* t = db::findSurveyTable(table);
    return t && t->column(column);
}

bool isCodeTable(std::string_view table)
{
    const auto& all = db::codeTables();
    return std::find(all.begin(), all.end(), table) != all.end();
}

// Empty when the parameters fit the kind, else what is wrong with them.
std::string parameterProblem(const Rule& r)
{
    const auto& p = r.parameters;
    // Handled before the bay-and-position test because parent-stored is the one kind those two
    // tables may carry; enterprises are refused because nothing lies above them.
    if (r.kind == RuleKind::ParentStored) {
        if (!p.empty())
            return "此类规则不带参数";
        return r.table == "tz_qiye" ? "企业没有上级记录" : "";
    }
    if (isBayOrPosition(r.table))
        return "表 " + r.table + " 只用于上级记录检查";
    // Checks p[from] up to p[to-1] as columns of the rule's own table, stopping quietly past the
    // end of p; the first unknown name is reported.
    auto columns = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < p.size(); ++i)
            if (!isColumn(r.table, p[i]))
                return "表 " + r.table + " 没有列 " + p[i];
        return std::string();
    };
    switch (r.kind) {
    case RuleKind::EditorRequired:
    case RuleKind::EditorAccepts:
    case RuleKind::Position:
    case RuleKind::InsideProvince:
    case RuleKind::SameNameInCounty:
        if (!p.empty())
            return "此类规则不带参数";
        if (r.kind == RuleKind::SameNameInCounty && r.table != "tz_qiye")
            return "同名检查只用于 tz_qiye";
        if ((r.kind == RuleKind::Position || r.kind == RuleKind::InsideProvince) && r.table == "tz_qiye")
            return "企业没有经纬度";
        return {};
    case RuleKind::NotFuture:
    case RuleKind::Year:
        return p.size() == 1 ? columns(0, 1) : "须给出一列";
    case RuleKind::Amount:
        // Example: "x;5000" passes when 5000 parses as a decimal and x is a column of the table;
        // "x" alone or "x;abc" is refused.
        if (p.size() != 2 || !text::parseDecimal(p[1]))
            return "须给出列和上限";
        return columns(0, 1);
    case RuleKind::SumOfChildren:
        // The child table must lie below the rule's table and be a warehouse or tank table. The
        // third parameter is checked against that child table, not against the rule's table.
        if (p.size() != 3 || !isChildTable(r.table, p[1]) || !(p[1] == "tz_cangfang" || p[1] == "tz_youguan"))
            return "须给出合计列、下级表（tz_cangfang 或 tz_youguan）和下级列";
        if (!isColumn(p[1], p[2]))
            return "表 " + p[1] + " 没有列 " + p[2];
        return columns(0, 1);
    case RuleKind::PhotoFile:
        // Every listed column must exist, not just the first.
        return p.empty() ? "须给出照片路径列" : columns(0, p.size());
    case RuleKind::NeedsAnyChild:
    case RuleKind::NeedsEachChild:
        if (p.empty())
            return "须给出下级表";
        for (const auto& child : p)
            if (!isChildTable(r.table, child) || (r.table == "tz_qiye"))
                return child + " 不是 " + r.table + " 的下级表";
        return {};
    case RuleKind::CodeList:
        if (p.size() != 2 || !isCodeTable(p[1]))
            return "须给出代码列和代码表";
        return columns(0, 1);
    case RuleKind::ParentStored:
        break;
    }
    return {};
}

} // namespace

std::string_view severityText(Severity severity) { return severity == Severity::Error ? "错误" : "警告"; }

std::filesystem::path rulesFile(const std::filesystem::path& deliveredDir)
{
    return deliveredDir / "quality" / "rules.csv";
}

std::vector<Rule> parseRules(std::string_view csvText, const std::string& source)
{
    const auto rows = text::parseCsv(csvText);
    std::vector<Rule> rules;
    for (std::size_t line = 1; line < rows.size(); ++line) {
        const auto& row = rows[line];
        // A blank line parses as a single empty field; it is skipped here instead of being refused
        // by the column count.
        if (row.size() == 1 && row[0].empty())
            continue;
        auto refuse = [&](const std::string& why) {
            return Failure(FailureKind::Corrupt, "检查规则文件有误：" + source + " 第 " + std::to_string(line + 1) +
                                                     " 行：" + why);
        };
        if (row.size() != 7)
            throw refuse("应有 7 列");
        Rule r;
        r.id = row[0];
        r.title = row[1];
        r.table = row[2];
        r.message = row[6];
        if (r.id.empty() || r.title.empty() || r.message.empty())
            throw refuse("规则编号、名称和说明不能为空");
        // One id may carry several rules as long as they all share its title; the check runs
        // against rules already accepted, so the later row is the one reported.
        for (const auto& other : rules)
            if (other.id == r.id && other.title != r.title)
                throw refuse("规则 " + r.id + " 已有名称 " + other.title);
        if (std::find(std::begin(kRuleTables), std::end(kRuleTables), r.table) == std::end(kRuleTables))
            throw refuse("未知的表 " + r.table);
        // Severity must match one of the two names severityText returns exactly; any other
        // spelling, including surrounding spaces, is refused.
        if (row[3] == "错误")
            r.severity = Severity::Error;
        else if (row[3] == "警告")
            r.severity = Severity::Warning;
        else
            throw refuse("级别应为 错误 或 警告");
        auto kind = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const KindName& k) { return k.name == row[4]; });
        if (kind == std::end(kKinds))
            throw refuse("未知的规则类型 " + row[4]);
        r.kind = kind->kind;
        // Only a non-empty field is split, because parameterList("") would give one empty
        // parameter, which kinds without parameters refuse.
        if (!row[5].empty())
            r.parameters = parameterList(row[5]);
        if (const auto problem = parameterProblem(r); !problem.empty())
            throw refuse(problem);
        rules.push_back(std::move(r));
    }
    return rules;
}

std::vector<Rule> loadRules(const std::filesystem::path& csv)
{
    // Binary mode keeps the bytes as stored, so the CSV parser sees line ends and multi-byte text
    // unchanged.
    std::ifstream in(csv, std::ios::binary);
    if (!in)
        throw Failure(FailureKind::Corrupt, "无法读取检查规则文件：" + csv.string());
    std::ostringstream text;
    text << in.rdbuf();
    return parseRules(text.str(), csv.string());
}

} // namespace veltora::quality
