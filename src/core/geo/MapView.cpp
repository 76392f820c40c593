/*
 * Converts between longitude and latitude, a kilometre plane and screen pixels. Projection maps
 * degrees to kilometres east and south of its centre. MapView maps that plane onto a picture
 * through a centre point and a pixels-per-kilometre scale. Zooming, panning and resizing change
 * only that centre, scale and size, and the scale and size stay within their limits.
 */
#include "geo/MapView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace veltora::geo {

namespace {

// Kilometres per degree of latitude on a sphere of radius 6371 km, about 111.2.
constexpr double kKmPerDegree = 6371.0 * std::numbers::pi / 180.0;

} // namespace

// A degree of longitude shrinks with the cosine of the centre's latitude: at 35° N it is about
// 91.1 km.
Projection::Projection(LonLat centre)
    : centre_(centre), xKmPerDegree_(kKmPerDegree * std::cos(centre.lat * std::numbers::pi / 180.0)) {}

Projection Projection::centredOn(const Bounds& bounds) {
    return Projection({(bounds.minLon + bounds.maxLon) / 2, (bounds.minLat + bounds.maxLat) / 2});
}

PlanePoint Projection::toPlane(LonLat p) const {
    // The latitude is taken from the centre's, so points further south get a larger y, as on a
    // screen.
    return {(p.lon - centre_.lon) * xKmPerDegree_, (centre_.lat - p.lat) * kKmPerDegree};
}

LonLat Projection::toLonLat(PlanePoint p) const {
    return {centre_.lon + p.x / xKmPerDegree_, centre_.lat - p.y / kKmPerDegree};
}

PlaneRect Projection::toPlaneRect(const Bounds& b) const {
    // The north-west corner has the smallest x and y on the plane, so it becomes the rectangle's
    // top-left.
    const PlanePoint topLeft = toPlane({b.minLon, b.maxLat});
    const PlanePoint bottomRight = toPlane({b.maxLon, b.minLat});
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

MapView::MapView(PlanePoint centre, double pixelsPerKm, int width, int height)
    : centre_(centre), pixelsPerKm_(std::clamp(pixelsPerKm, kMinPixelsPerKm, kMaxPixelsPerKm)),
      width_(std::max(width, 1)), height_(std::max(height, 1)) {}

MapView MapView::fitting(const PlaneRect& area, int width, int height, int marginPx) {
    // Spans of at least 1 km keep a single point or a flat area from dividing by zero.
    const double spanX = std::max(area.right - area.left, 1.0), spanY = std::max(area.bottom - area.top, 1.0);
    const double usableX = std::max(width - 2 * marginPx, 1), usableY = std::max(height - 2 * marginPx, 1);
    // The smaller ratio makes both directions fit: a 1000 × 500 km area in an 800 × 600 picture
    // with 20 px margins gives min(760/1000, 560/500) = 0.76 px/km, which the constructor then
    // clamps.
    const double scale = std::min(usableX / spanX, usableY / spanY);
    return MapView({(area.left + area.right) / 2, (area.top + area.bottom) / 2}, scale, width, height);
}

PlanePoint MapView::toScreen(PlanePoint p) const {
    return {(p.x - centre_.x) * pixelsPerKm_ + width_ / 2.0, (p.y - centre_.y) * pixelsPerKm_ + height_ / 2.0};
}

PlanePoint MapView::toPlane(PlanePoint screen) const {
    return {(screen.x - width_ / 2.0) / pixelsPerKm_ + centre_.x, (screen.y - height_ / 2.0) / pixelsPerKm_ + centre_.y};
}

PlaneRect MapView::visible() const {
    const PlanePoint topLeft = toPlane({0, 0});
    const PlanePoint bottomRight = toPlane({double(width_), double(height_)});
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void MapView::zoomAt(PlanePoint screen, double factor) {
    // The plane point is read at the old scale; the new centre is then solved so that
    // toScreen(anchor) returns `screen` at the clamped new scale.
    const PlanePoint anchor = toPlane(screen);
    pixelsPerKm_ = std::clamp(pixelsPerKm_ * factor, kMinPixelsPerKm, kMaxPixelsPerKm);
    // Keep `anchor` under `screen`.
    centre_ = {anchor.x - (screen.x - width_ / 2.0) / pixelsPerKm_, anchor.y - (screen.y - height_ / 2.0) / pixelsPerKm_};
}

void MapView::panBy(double dx, double dy) {
    // The centre moves against the drag, so the content follows the pointer.
    centre_.x -= dx / pixelsPerKm_;
    centre_.y -= dy / pixelsPerKm_;
}

void MapView::resize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

} // namespace veltora::geo
