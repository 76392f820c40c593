/*
 * Tests how stored depot and warehouse coordinates become a StoredPosition in state Missing, Known
 * or Unreadable. depotPosition takes two database values, each of which may be empty, an integer,
 * a real or text. cipheredPosition takes hex texts enciphered under a separate key per axis, and
 * also accepts plain decimal text. A pair with only one side present is Unreadable rather than
 * Missing.
 */
#include "geo/StoredPosition.h"

#include "records/CoordinateCipher.h"

#include <gtest/gtest.h>

#include <string>

namespace veltora::geo {
namespace {

using records::EncryptToHex;
using records::kWarehouseLatitudeKey;
using records::kWarehouseLongitudeKey;

TEST(StoredPosition, ReadsDepotDegrees) {
    struct Case {
        const char* label;
        db::Value lon, lat;
        PositionState state;
    };
    // Blank or empty text counts as nothing stored, and a number text with a leading space is
    // still read as a number.
    const Case cases[] = {
        {"nothing stored", {}, {}, PositionState::Missing},
        {"blank texts", std::string(" "), std::string(), PositionState::Missing},
        {"decimals", 113.6512, 34.7623, PositionState::Known},
        {"whole numbers", std::int64_t{113}, std::int64_t{34}, PositionState::Known},
        {"number texts", std::string("113.6512"), std::string(" 34.7623"), PositionState::Known},
        {"latitude missing", 113.6512, {}, PositionState::Unreadable},
        {"not a number", std::string("东经113度"), 34.7623, PositionState::Unreadable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(depotPosition(c.lon, c.lat).state, c.state) << c.label;
    const StoredPosition known = depotPosition(113.6512, 34.7623);
    EXPECT_DOUBLE_EQ(known.at.lon, 113.6512);
    EXPECT_DOUBLE_EQ(known.at.lat, 34.7623);
}

TEST(StoredPosition, DeciphersWarehouseCoordinates) {
    // Each axis is enciphered under its own key, so a correct reading needs the matching key for
    // each side.
    const std::string lon = EncryptToHex("113.651234", kWarehouseLongitudeKey);
    const std::string lat = EncryptToHex("34.762345", kWarehouseLatitudeKey);
    struct Case {
        const char* label;
        std::string lon, lat;
        PositionState state;
    };
    // With the keys swapped, neither text may decipher into a readable number, so the position is
    // Unreadable.
    const Case cases[] = {
        {"enciphered", lon, lat, PositionState::Known},
        {"plain text as older offices stored it", "113.651234", "34.762345", PositionState::Known},
        {"nothing stored", "", "", PositionState::Missing},
        {"latitude missing", lon, "", PositionState::Unreadable},
        {"keys swapped", lat, lon, PositionState::Unreadable},
        {"enciphered text that is no number", EncryptToHex("abc", kWarehouseLongitudeKey), lat,
         PositionState::Unreadable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cipheredPosition(c.lon, c.lat, kWarehouseLongitudeKey, kWarehouseLatitudeKey).state, c.state)
            << c.label;
    const StoredPosition known = cipheredPosition(lon, lat, kWarehouseLongitudeKey, kWarehouseLatitudeKey);
    EXPECT_DOUBLE_EQ(known.at.lon, 113.651234);
    EXPECT_DOUBLE_EQ(known.at.lat, 34.762345);
}

} // namespace
} // namespace veltora::geo
