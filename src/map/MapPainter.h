#pragma once
#include "geo/MapContent.h"
#include "geo/ProvinceOutlines.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QStaticText>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <unordered_map>
#include <vector>

class QPainter;

namespace veltora::map {

enum class Colouring { ByCapacity, ByKind };

QColor capacityColour(geo::CapacityClass c);
QColor kindColour(geo::PointKind kind);

// Draws one scope's map: province outlines, depots (warehouses and tanks when
// zoomed in) singly or as counted clusters, doubtful positions ringed in
// red, and over it the title, legend, scale bar and the data's date. The
// window and the exported picture draw through the same object, so they
// always show the same thing.
class MapPainter {
public:
    // Both must outlive the painter.
    MapPainter(const geo::ProvinceOutlines& outlines, const geo::MapContent& content);

    void paint(QPainter& painter, const geo::MapView& view, Colouring colouring) const;

    // The picture of `view` as an image of the view's size.
    QImage render(const geo::MapView& view, Colouring colouring) const;

    // The view that shows the whole scope in a picture of width × height.
    geo::MapView fittingView(int width, int height) const;

    QString title() const;
    QString dataDate() const; // "数据截至 2026-05-02", or "" without data

private:
    struct Outline {
        QPainterPath path; // on the plane, in kilometres
        geo::PlaneRect extent;
        std::string code;
        QString name;
        geo::PlanePoint centre;
    };

    void paintOutlines(QPainter& painter, const geo::MapView& view) const;
    void paintPoints(QPainter& painter, const geo::MapView& view, Colouring colouring) const;
    void paintTitle(QPainter& painter, const geo::MapView& view) const;
    void paintLegend(QPainter& painter, const geo::MapView& view, Colouring colouring) const;
    void paintScaleBar(QPainter& painter, const geo::MapView& view) const;
    // The laid-out text of a cluster's count, kept: laying it out anew for
    // every cluster of every frame would cost more than the drawing.
    const QStaticText& countText(std::uint32_t count, const QFont& font) const;
    // A point's marker or a cluster's circle, drawn once and then copied:
    // antialiased outlines cost far more than copying their pixels.
    struct Sprite {
        QColor fill;
        geo::PointKind shape;
        bool doubtful;
        int clusterRadius; // 0 for a single point
    };
    const QImage& sprite(const Sprite& look) const;

    const geo::MapContent& content_;
    std::vector<Outline> outlines_;
    mutable std::unordered_map<std::uint32_t, QStaticText> countTexts_;
    mutable std::unordered_map<std::uint64_t, QImage> sprites_;
};

// Saves an image as PNG, whole or not at all. Throws Failure naming the file.
void savePng(const QImage& image, const std::filesystem::path& file);

} // namespace veltora::map
