#pragma once
#include "geo/ProvinceOutlines.h"

namespace veltora::geo {

// A point on the map's plane, in kilometres east and south of the
// projection's centre (so y grows downwards, as on a screen).
struct PlanePoint {
    double x = 0;
    double y = 0;
};

struct PlaneRect {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool contains(PlanePoint p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
    bool intersects(const PlaneRect& o) const {
        return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
    }
};

// Equirectangular projection scaled by the cosine of a central latitude:
// true to scale near that latitude, which for one province (or the whole
// country at 35° N) keeps shapes and the scale bar honest enough for a map
// of facilities.
class Projection {
public:
    Projection() = default;
    explicit Projection(LonLat centre);
    // Centred on the middle of `bounds`.
    static Projection centredOn(const Bounds& bounds);

    PlanePoint toPlane(LonLat p) const;
    LonLat toLonLat(PlanePoint p) const;
    PlaneRect toPlaneRect(const Bounds& b) const;

private:
    LonLat centre_{105, 35};
    double xKmPerDegree_ = 0;
};

// Which part of the plane a picture of width × height pixels shows: the
// plane point at the picture's middle and the scale.
class MapView {
public:
    MapView() = default;
    MapView(PlanePoint centre, double pixelsPerKm, int width, int height);
    // The whole of `area` inside the picture, `marginPx` free on every side.
    static MapView fitting(const PlaneRect& area, int width, int height, int marginPx = 20);

    PlanePoint toScreen(PlanePoint p) const;
    PlanePoint toPlane(PlanePoint screen) const;
    PlaneRect visible() const;

    double pixelsPerKm() const { return pixelsPerKm_; }
    PlanePoint centre() const { return centre_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Scales by `factor` keeping the plane point under `screen` in place;
    // the scale stays within kMinPixelsPerKm … kMaxPixelsPerKm.
    void zoomAt(PlanePoint screen, double factor);
    // Moves the picture by dx, dy pixels (dragging right shows what lies west).
    void panBy(double dx, double dy);
    // A new picture size around the same centre and scale.
    void resize(int width, int height);

    static constexpr double kMinPixelsPerKm = 0.01;
    static constexpr double kMaxPixelsPerKm = 500;

private:
    PlanePoint centre_;
    double pixelsPerKm_ = 0.2;
    int width_ = 800;
    int height_ = 600;
};

} // namespace veltora::geo
