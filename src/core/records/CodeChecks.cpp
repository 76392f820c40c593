/*
 * Checks typed warehouse, tank, bay and position codes. Each public function hands its own rule
 * (length, length and form messages, title, icon, field) to one shared checker. That checker trims
 * the text, lets an empty code pass, compares the code-point count with the length and then asks
 * for ASCII digits that are not all zeros.
 */
#include "records/CodeChecks.h"
#include "records/CharacterCount.h"
#include "text/Trim.h"

#include <algorithm>

namespace veltora::records {

namespace {

// What one kind of code must look like and what its refusals say.
struct CodeRule {
    std::size_t length;
    const char* lengthMessage;
    const char* formMessage; // all digits, and not all zeros
    const char* title;
    MessageIcon icon;
    const char* field;
};

CheckResult checkCode(const std::string& typed, const CodeRule& rule)
{
    const std::string code = text::trimmed(typed);
    if (code.empty())
        return std::nullopt;
    // Counted in code points, so a three-character non-ASCII text passes this test and is refused
    // by the form test.
    if (characterCount(code) != rule.length)
        return FieldFailure{rule.lengthMessage, rule.title, rule.icon, rule.field};
    const bool digits = std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
    // "000" has the right length but no non-zero digit, so it gets the form message; "0A1" fails
    // the digit test.
    if (!digits || code.find_first_not_of('0') == std::string::npos)
        return FieldFailure{rule.formMessage, rule.title, rule.icon, rule.field};
    return std::nullopt;
}

} // namespace

CheckResult checkWarehouseCode(const std::string& cfbm)
{
    return checkCode(cfbm, {3, "仓房编号长度应为3位", "仓房编号无效，仓房编号从001开始！", kOperationTitle,
                            MessageIcon::Warning, "CFBM"});
}

CheckResult checkTankCode(const std::string& ygbm)
{
    return checkCode(ygbm, {3, "油罐编号长度应为3位", "油罐编号无效，油罐编号从001开始", kInputErrorTitle,
                            MessageIcon::Information, "YGBM"});
}

CheckResult checkBayCode(const std::string& ajbh)
{
    return checkCode(ajbh, {3, "廒间编号应为三位", "廒间编号无效，廒间编号从001开始", kInputErrorTitle,
                            MessageIcon::Information, "Edit2"});
}

CheckResult checkPositionCode(const std::string& hwbh)
{
    return checkCode(hwbh, {2, "货位编号应为二位", "货位编号无效，货位编号从01开始", kInputErrorTitle,
                            MessageIcon::Information, "Edit5"});
}

} // namespace veltora::records
