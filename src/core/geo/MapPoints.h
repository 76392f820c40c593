#pragma once
#include "geo/MapScope.h"
#include "geo/ProvinceOutlines.h"
#include "geo/StoredPosition.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::geo {

enum class PointKind : std::uint8_t { Depot, Warehouse, Tank };

// Why a position is doubtful: it lies outside its record's province (beyond
// the tolerance band), or it cannot be placed at all.
enum class Doubt : std::uint8_t { None, Outside, Missing, Unreadable };

// Capacity classes of the map's colouring, by design capacity in tonnes
// (a depot counts its warehouses and tanks together).
enum class CapacityClass : std::uint8_t { None, UpTo5k, UpTo25k, UpTo50k, UpTo100k, Above100k };
inline constexpr int kCapacityClassCount = 6;
inline constexpr int kPointKindCount = 3;

CapacityClass capacityClassOf(std::int64_t tonnes);
std::string_view capacityClassCaption(CapacityClass c); // "≤0.5万吨", …
std::string_view pointKindCaption(PointKind kind);       // "库区", "仓房", "油罐"
std::string_view doubtCaption(Doubt doubt);              // "超出省界", …

// One depot, warehouse or tank as the map shows it. `at` holds only when
// the position is neither missing nor unreadable.
struct MapPoint {
    PointKind kind = PointKind::Depot;
    Doubt doubt = Doubt::None;
    CapacityClass capacityClass = CapacityClass::None;
    LonLat at;
    std::int64_t capacity = 0; // design capacity in tonnes: sjcr, sjgr, a depot's of its warehouses and tanks
    std::string name;
    std::string enterpriseCode; // qyzzjgdm
    std::string depotCode;      // kdbm
    std::string code;           // cfbm or ygbm; empty for a depot
    std::string regionCode;     // the depot's xzqhdm

    bool placed() const { return doubt == Doubt::None || doubt == Doubt::Outside; }
};

struct MapPoints {
    std::vector<MapPoint> points; // depots first, then warehouses and tanks
    std::size_t depotCount = 0;
    std::string latestChange; // the newest xgsj among them, "" when none
};

// Reads the depots of the scope's enterprises (and, when the scope asks for them, their
// warehouses and tanks) with one statement per table, judging each position
// against the province of its depot's region code with the data checks' own
// verdict (depotPosition, cipheredPosition, provinceLeft).
MapPoints loadMapPoints(db::Database& db, const MapScope& scope, const ProvinceOutlines& outlines);

// The doubt of a stored position in the province of `regionCode`, outside
// as provinceLeft judges it; a region that names no province leaves a placed
// position undoubted.
Doubt doubtOf(const StoredPosition& position, std::string_view regionCode, const ProvinceOutlines& outlines);

} // namespace veltora::geo
