/*
 * Loads the depots, and in scopes that include them the warehouses and tanks, of one scope into
 * MapPoints. Each point gets its name, codes, region, position, capacity and capacity class, plus
 * the latest xgsj seen. Depot positions are read from plain values and child positions decoded
 * with per-kind keys. Positions are kept in a vector parallel to the points, because doubt is
 * judged only after all three tables are read, spread over up to 8 threads. The caption functions
 * map the enums to display text.
 */
#include "geo/MapPoints.h"

#include "base/ParallelFor.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "geo/StoredPosition.h"
#include "records/CoordinateCipher.h"

#include <algorithm>
#include <thread>

namespace veltora::geo {

namespace {

// The scope's condition on a depot `k` joined to its enterprise `q`: the
// enterprise's region decides, as in the summary tables and the data checks.
constexpr const char* kScopeCondition = " WHERE substr(q.xzqhdm, 1, length(?1)) = ?1"
                                        " AND (?2 = '' OR q.yqmc = ?2)";

// A depot's capacity is the sum of its warehouses' sjcr plus its tanks' sjgr, each 0 when the
// depot has none. Columns 0 to 7 line up with the children's queries, which add the code as column
// 8.
constexpr const char* kDepots = "SELECT k.kdmc, k.qyzzjgdm, k.kdbm, k.xzqhdm, k.qyjd, k.qywd,"
                                " coalesce((SELECT sum(c.sjcr) FROM tz_cangfang c"
                                "           WHERE c.qyzzjgdm = k.qyzzjgdm AND c.kdbm = k.kdbm), 0)"
                                " + coalesce((SELECT sum(y.sjgr) FROM tz_youguan y"
                                "             WHERE y.qyzzjgdm = k.qyzzjgdm AND y.kdbm = k.kdbm), 0), k.xgsj"
                                " FROM tz_kudian k JOIN tz_qiye q ON q.qyzzjgdm = k.qyzzjgdm";

// Children take the xzqhdm of their depot, so the scope condition and doubt judging use the
// depot's region.
constexpr const char* kWarehouses = "SELECT c.cfmc, c.qyzzjgdm, c.kdbm, k.xzqhdm, c.cfjd, c.cfwd,"
                                    " coalesce(c.sjcr, 0), c.xgsj, c.cfbm"
                                    " FROM tz_cangfang c JOIN tz_kudian k ON k.qyzzjgdm = c.qyzzjgdm AND k.kdbm = c.kdbm"
                                    " JOIN tz_qiye q ON q.qyzzjgdm = k.qyzzjgdm";

constexpr const char* kTanks = "SELECT y.ygmc, y.qyzzjgdm, y.kdbm, k.xzqhdm, y.ygjd, y.ygwd,"
                               " coalesce(y.sjgr, 0), y.xgsj, y.ygbm"
                               " FROM tz_youguan y JOIN tz_kudian k ON k.qyzzjgdm = y.qyzzjgdm AND k.kdbm = y.kdbm"
                               " JOIN tz_qiye q ON q.qyzzjgdm = k.qyzzjgdm";

struct ChildKeys {
    std::string_view longitude, latitude;
};

// Reads the points of one table; their doubt is judged afterwards, from
// `positions`, one entry per point.
void readPoints(db::Database& db, const MapScope& scope, PointKind kind, MapPoints& into,
                std::vector<StoredPosition>& positions) {
    // Warehouses get the warehouse keys; every other kind is given the tank keys, which depots
    // never use.
    const char* select = kind == PointKind::Depot ? kDepots : kind == PointKind::Warehouse ? kWarehouses : kTanks;
    const ChildKeys keys = kind == PointKind::Warehouse
                               ? ChildKeys{records::kWarehouseLongitudeKey, records::kWarehouseLatitudeKey}
                               : ChildKeys{records::kTankLongitudeKey, records::kTankLatitudeKey};
    auto query = db.prepare(std::string(select) + kScopeCondition);
    // An empty region prefix makes substr(..., 1, 0) equal '' and matches every enterprise whose
    // xzqhdm is not NULL; an empty organisation skips the yqmc test.
    query.bind(1, scope.regionPrefix).bind(2, scope.organisation);
    while (query.step()) {
        MapPoint point;
        point.kind = kind;
        point.name = query.text(0);
        point.enterpriseCode = query.text(1);
        point.depotCode = query.text(2);
        point.regionCode = query.text(3);
        const StoredPosition position =
            kind == PointKind::Depot ? depotPosition(query.value(4), query.value(5))
                                     : cipheredPosition(query.text(4), query.text(5), keys.longitude, keys.latitude);
        point.at = position.at;
        // Pushed once per row alongside into.points, so positions[i] always belongs to points[i].
        positions.push_back(position);
        point.capacity = query.integer(6);
        point.capacityClass = capacityClassOf(point.capacity);
        // Compared as text, so the maximum is the lexically greatest xgsj across all tables read.
        into.latestChange = std::max(into.latestChange, query.text(7));
        if (kind != PointKind::Depot)
            point.code = query.text(8);
        into.points.push_back(std::move(point));
    }
}

} // namespace

// Upper bounds are inclusive up to 50000, but 100000 itself is Above100k while 99999 is UpTo100k;
// zero and negative capacities are None.
CapacityClass capacityClassOf(std::int64_t tonnes) {
    if (tonnes <= 0)
        return CapacityClass::None;
    if (tonnes <= 5000)
        return CapacityClass::UpTo5k;
    if (tonnes <= 25000)
        return CapacityClass::UpTo25k;
    if (tonnes <= 50000)
        return CapacityClass::UpTo50k;
    if (tonnes < 100000)
        return CapacityClass::UpTo100k;
    return CapacityClass::Above100k;
}

std::string_view capacityClassCaption(CapacityClass c) {
    switch (c) {
    case CapacityClass::None: return "无仓容";
    case CapacityClass::UpTo5k: return "≤0.5万吨";
    case CapacityClass::UpTo25k: return "0.5-2.5万吨";
    case CapacityClass::UpTo50k: return "2.5-5万吨";
    case CapacityClass::UpTo100k: return "5-10万吨";
    case CapacityClass::Above100k: return "≥10万吨";
    }
    // Reached only for a value outside the enum, giving an empty caption.
    return {};
}

std::string_view pointKindCaption(PointKind kind) {
    switch (kind) {
    case PointKind::Depot: return "库区";
    case PointKind::Warehouse: return "仓房";
    case PointKind::Tank: return "油罐";
    }
    return {};
}

std::string_view doubtCaption(Doubt doubt) {
    switch (doubt) {
    case Doubt::None: return "";
    case Doubt::Outside: return "超出所在省界";
    case Doubt::Missing: return "未填经纬度";
    case Doubt::Unreadable: return "经纬度无法识别";
    }
    return {};
}

// Missing is checked before Unreadable, and only a readable position is tested against the
// province given by regionCode.
Doubt doubtOf(const StoredPosition& position, std::string_view regionCode, const ProvinceOutlines& outlines) {
    if (position.state == PositionState::Missing)
        return Doubt::Missing;
    if (position.state == PositionState::Unreadable)
        return Doubt::Unreadable;
    return provinceLeft(position, regionCode, outlines) ? Doubt::Outside : Doubt::None;
}

MapPoints loadMapPoints(db::Database& db, const MapScope& scope, const ProvinceOutlines& outlines) {
    MapPoints result;
    std::vector<StoredPosition> positions;
    auto depots = db.prepare("SELECT count(*) FROM tz_kudian");
    depots.step();
    // The count covers all depots, not just those in scope, so it is an upper bound for the first
    // read.
    result.points.reserve(std::size_t(depots.integer(0)));
    readPoints(db, scope, PointKind::Depot, result, positions);
    // The first depotCount points are depots, because depots are read first.
    result.depotCount = result.points.size();
    if (scope.withDepotChildren()) {
        readPoints(db, scope, PointKind::Warehouse, result, positions);
        readPoints(db, scope, PointKind::Tank, result, positions);
    }
    // Judging a position walks its province's outline: share the points out
    // among the processors.
    auto& points = result.points;
    // hardware_concurrency may return 0, hence the lower bound 1. With 10 points and 8 workers,
    // share is 2 and there are 5 parts. With no points, share and shares are 0 and nothing runs.
    // Each part writes its own index range, so no locking is needed.
    const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    const std::size_t share = (points.size() + workers - 1) / workers;
    const std::size_t shares = share == 0 ? 0 : (points.size() + share - 1) / share;
    parallelFor(shares, workers, [&](std::size_t part) {
        for (std::size_t i = part * share; i < std::min(points.size(), (part + 1) * share); ++i)
            points[i].doubt = doubtOf(positions[i], points[i].regionCode, outlines);
    });
    return result;
}

} // namespace veltora::geo
