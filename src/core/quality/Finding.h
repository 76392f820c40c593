#pragma once
#include "quality/Rules.h"

#include <string>
#include <string_view>

namespace veltora::quality {

// One record that breaks one rule, with the way back to it: the record's key
// and the column to look at. A finding refers to its rule, so the rules must
// outlive the findings made with them.
struct Finding {
    const Rule* rule = nullptr;
    std::string qyzzjgdm, kdbm, code; // code: cfbm or ygbm (a bay's or cargo position's warehouse); "" where the
                                      // key has no such part
    std::string_view column;          // "" when the finding names no column
    std::string detail;               // what the record holds, "" when the rule says all
    std::string region;               // the record's region code (a depot's for its warehouses and tanks)

    const std::string& ruleId() const { return rule->id; }
    const std::string& title() const { return rule->title; }
    Severity severity() const { return rule->severity; }
    const std::string& table() const { return rule->table; }
    // What the windows call the record ("仓房") and the column ("实际仓容");
    // the column's name where it has no caption.
    std::string_view recordCaption() const;
    std::string_view columnCaption() const;
    // The rule's message, then the detail.
    std::string message() const { return detail.empty() ? rule->message : rule->message + "：" + detail; }
};

} // namespace veltora::quality
