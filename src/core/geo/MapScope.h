#pragma once
#include "shell/RunContext.h"

#include <string>

namespace veltora::geo {

// Which records a map shows: the depots of the enterprises whose region code
// starts with `regionPrefix` (all for an empty prefix) and, when
// `organisation` is set, that belong to it.
struct MapScope {
    std::string regionPrefix; // "", "41", "4101" or "410102"
    std::string organisation; // tz_qiye.yqmc, or ""
    std::string caption;      // "全国", "河南省", "新疆生产建设兵团", …
    bool ownDepots = false;   // the enterprise edition's: its own depots, wherever they lie

    // Warehouses and tanks are read for a region and for an enterprise's own
    // depots: nationwide they would multiply the points without being visible
    // at that scale.
    bool withDepotChildren() const { return !regionPrefix.empty() || ownDepots; }
};

// The map of a summary scope: national (or no level) shows everything, a
// province, city or county its own region, an organisation its enterprises
// in its province.
MapScope mapScopeOf(const shell::SummaryScope& scope);

// The enterprise edition's map: every depot its database holds.
MapScope ownDepotsScope();

// A narrower region inside a scope, by its six-digit code and name.
MapScope regionScope(const std::string& regionCode, const std::string& name, const MapScope& within);

} // namespace veltora::geo
