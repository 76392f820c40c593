#pragma once
#include "geo/ProvinceOutlines.h"
#include "geo/StoredPosition.h"

#include <optional>
#include <string>

// What a record's editor asks about before it keeps a position: one outside
// the record's province (the data checks' verdict, outsideRecordProvince), or
// a warehouse or tank far from its depot.
namespace veltora::geo {

// Where a record's position is expected.
struct ExpectedPlace {
    std::string regionCode;          // the record's (a warehouse's or tank's: its depot's) xzqhdm
    StoredPosition depot;            // a warehouse's or tank's depot; Missing for a depot itself
    double maxDepotDistanceKm = 5;
};

struct PositionDoubts {
    const Province* outsideProvince = nullptr; // the record's province, when the position lies outside it
    std::optional<double> depotDistanceKm;     // set when the position lies farther from the depot than allowed

    bool any() const { return outsideProvince || depotDistanceKm; }
};

// Great-circle distance.
double distanceKm(LonLat a, LonLat b);

// The doubts about a position at `expected`. A region code of no province
// raises no province doubt, a depot without a readable position no distance doubt.
PositionDoubts positionDoubts(LonLat at, const ExpectedPlace& expected, const ProvinceOutlines& outlines);

// The doubts, one line each: the data checks' outside-province text, then
// "距库区 8.53 公里，超过 5 公里"; "" when there are none.
std::string doubtsText(const PositionDoubts& doubts, LonLat at, const ExpectedPlace& expected);

} // namespace veltora::geo
