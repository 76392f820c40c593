#pragma once
#include "shell/Settings.h"

#include <filesystem>
#include <string>

namespace veltora::shell {

// The user's summary scope as stored in userinfo.
struct SummaryScope {
    std::string hzjb;   // summary level, empty when none is set
    std::string hzxzqh; // region code of the chosen province, city or county
    std::string sheng, shi, xian;
};

// The values held for the whole run that every window reads.
struct RunContext {
    std::filesystem::path appDir;
    Settings settings;
    SummaryScope scope;
    std::string summaryUnitCaption;
    std::string reportTitle;

    std::filesystem::path databaseFile() const { return appDir / "ccdata.mdb"; }
};

// "Veltora[" + level, then "-" + province + " " + city + " " + county when a
// region code is set, then "]".
std::string mainWindowCaption(const SummaryScope& scope);

// The "汇总单位：" line printed on summary tables.
std::string summaryUnitCaption(const SummaryScope& scope);

} // namespace veltora::shell
