/*
 * Turns a record's stored coordinates, plain values for depots or hex-enciphered texts for
 * warehouses and tanks, into a StoredPosition whose state separates missing, unreadable and known
 * positions. Only known positions are passed on to the outside-province verdict.
 */
#include "geo/StoredPosition.h"

#include "records/CoordinateCipher.h"
#include "text/Numbers.h"
#include "text/Trim.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace veltora::geo {

namespace {

// nullopt: nothing stored; NaN: stored but not a number.
std::optional<double> degreesOf(const db::Value& value) {
    // Reals are used as they are, and integers widen, so a depot column holding 116 reads as
    // 116.0.
    if (const auto* real = std::get_if<double>(&value))
        return *real;
    if (const auto* whole = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*whole);
    if (const auto* text = std::get_if<std::string>(&value)) {
        const std::string trimmed = text::trimmed(*text);
        // A blank or all-space text counts as nothing stored, the same as an absent value.
        if (trimmed.empty())
            return std::nullopt;
        // Non-blank text that does not parse becomes NaN, so positionOf reports it as Unreadable
        // rather than Missing.
        return text::parseDecimal(trimmed).value_or(std::numeric_limits<double>::quiet_NaN());
    }
    // Any other value kind counts as nothing stored.
    return std::nullopt;
}

StoredPosition positionOf(std::optional<double> longitude, std::optional<double> latitude) {
    if (!longitude && !latitude)
        return {};
    // Half a pair is unreadable, not missing: longitude 116.4 with no latitude gives Unreadable,
    // and so does a NaN on either side.
    if (!longitude || !latitude || std::isnan(*longitude) || std::isnan(*latitude))
        return {PositionState::Unreadable, {}};
    return {PositionState::Known, {*longitude, *latitude}};
}

std::optional<double> decipheredDegrees(std::string_view stored, std::string_view key) {
    // Only blank cipher text means nothing stored. A non-blank one whose plain text is blank or
    // not a number becomes NaN through value_or, and so reads as Unreadable.
    if (text::trimmed(stored).empty())
        return std::nullopt;
    return degreesOf(db::Value(records::DecryptFromHex(stored, key)))
        .value_or(std::numeric_limits<double>::quiet_NaN());
}

} // namespace

StoredPosition depotPosition(const db::Value& longitude, const db::Value& latitude) {
    return positionOf(degreesOf(longitude), degreesOf(latitude));
}

StoredPosition cipheredPosition(std::string_view longitude, std::string_view latitude, std::string_view longitudeKey,
                                std::string_view latitudeKey) {
    return positionOf(decipheredDegrees(longitude, longitudeKey), decipheredDegrees(latitude, latitudeKey));
}

const Province* provinceLeft(const StoredPosition& position, std::string_view regionCode,
                             const ProvinceOutlines& outlines) {
    // Missing and Unreadable positions never reach the outline test, so they give nullptr just as
    // an inside position does.
    return position.state == PositionState::Known ? outsideRecordProvince(outlines, regionCode, position.at) : nullptr;
}

} // namespace veltora::geo
