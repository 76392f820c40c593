#pragma once
#include "db/Value.h"
#include "geo/ProvinceOutlines.h"

#include <string_view>

// The position a survey record stores, read the one way the map and the data
// checks both need: depots keep decimal degrees, warehouses and tanks keep
// enciphered texts.
namespace veltora::geo {

enum class PositionState {
    Missing,    // neither coordinate is stored
    Unreadable, // one is missing, or a stored one is not a number once deciphered
    Known,
};

struct StoredPosition {
    PositionState state = PositionState::Missing;
    LonLat at;
};

// A depot's qyjd/qywd.
StoredPosition depotPosition(const db::Value& longitude, const db::Value& latitude);

// A warehouse's cfjd/cfwd or a tank's ygjd/ygwd, with the columns' key texts.
StoredPosition cipheredPosition(std::string_view longitude, std::string_view latitude, std::string_view longitudeKey,
                                std::string_view latitudeKey);

// The province a known position lies outside of, beyond the tolerance band,
// by its record's region code; nullptr when the position is inside, not
// known, or the code names no province. The one verdict of the data checks'
// outside-province rule and the map's doubtful positions.
const Province* provinceLeft(const StoredPosition& position, std::string_view regionCode,
                             const ProvinceOutlines& outlines);

} // namespace veltora::geo
