/*
 * Draws a scope's storage map onto any QPainter: land first, then single points and counted
 * clusters, then the title band, legend and scale bar on top, so the overlays always cover the
 * map. The constructor projects every province once into plane paths in kilometres, and each paint
 * maps them to pixels with one transform, so a new view never rebuilds geometry. Point markers,
 * cluster circles and count texts are drawn once into mutable caches and copied afterwards, which
 * is why const paint methods may fill them. render and savePng return that same picture as an
 * image and as a PNG file.
 */
#include "map/MapPainter.h"

#include "base/AtomicFile.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>
#include <QStaticText>
#include <QTransform>

#include <array>
#include <cerrno>
#include <cmath>

namespace veltora::map {

namespace {

using geo::CapacityClass;
using geo::Cluster;
using geo::MapPoint;
using geo::PlanePoint;
using geo::PointKind;

const QColor kBackground(0xee, 0xf2, 0xf6);
const QColor kLand(0xff, 0xff, 0xff);
const QColor kScopeLand(0xff, 0xfa, 0xe6);
const QColor kBorder(0x8c, 0x96, 0xa0);
const QColor kDoubt(0xe3, 0x1a, 0x1c);
// kCluster has an alpha of 0xdc, so land and borders show faintly through a cluster; kScopeLand is
// the tint for provinces inside the scope.
const QColor kCluster(0x46, 0x64, 0x8c, 0xdc);
const QColor kInk(0x22, 0x22, 0x22);

// Radius in pixels of a single point's marker, used by the legend too; a doubtful point's sprite
// is one pixel larger, so its 2-pixel red outline does not eat the fill.
constexpr double kPointRadius = 4.5;

// The length is passed explicitly because a string_view need not end in a null character.
QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QFont fontOf(double pointSize, bool bold = false) {
    QFont font;
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

// Circle for a depot, square for a warehouse, triangle for a tank.
void drawMarker(QPainter& painter, QPointF at, PointKind kind, double r) {
    switch (kind) {
    case PointKind::Depot:
        painter.drawEllipse(at, r, r);
        break;
    case PointKind::Warehouse:
        painter.drawRect(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r));
        break;
    case PointKind::Tank: {
        // Apex 1.2 r above the centre, base 0.8 r below and 2.2 r wide; sprite sizes its image
        // from that 1.2 factor.
        const QPolygonF triangle({QPointF(at.x(), at.y() - r * 1.2), QPointF(at.x() + r * 1.1, at.y() + r * 0.8),
                                  QPointF(at.x() - r * 1.1, at.y() + r * 0.8)});
        painter.drawPolygon(triangle);
        break;
    }
    }
}

// Grows slowly with the count: 10 points give 9 + 3.5 = 12.5 px, 100 give 16, 1000 give 19.5.
double clusterRadius(std::uint32_t count) {
    return 9 + 3.5 * std::log10(double(count));
}

// 1, 2 or 5 times a power of ten, the largest not above `km`.
double roundLength(double km) {
    // Example: km = 37 gives power 10; 5 × 10 = 50 is too long, 2 × 10 = 20 fits, so 20. km = 0.8
    // gives power 0.1 and then 0.5.
    const double power = std::pow(10.0, std::floor(std::log10(km)));
    for (double step : {5.0, 2.0, 1.0})
        if (step * power <= km)
            return step * power;
    return power;
}

QPainterPath pathOf(const geo::Province& province, const geo::Projection& projection) {
    QPainterPath path;
    // Odd-even filling turns a ring lying inside another ring of the same province into a hole
    // instead of filling it twice.
    path.setFillRule(Qt::OddEvenFill);
    for (const geo::Polygon& polygon : province.polygons)
        for (const geo::Ring& ring : polygon) {
            QPolygonF points;
            points.reserve(qsizetype(ring.size()));
            for (geo::LonLat p : ring) {
                const PlanePoint at = projection.toPlane(p);
                points.append(QPointF(at.x, at.y));
            }
            // Each ring is a closed subpath in plane kilometres; scaling to the screen happens
            // only at paint time through the painter's transform.
            path.addPolygon(points);
            path.closeSubpath();
        }
    return path;
}

} // namespace

QColor capacityColour(CapacityClass c) {
    static const std::array<QColor, geo::kCapacityClassCount> colours{
        // Grey for none, then yellow to purple: no red, which marks doubtful positions.
        QColor(0xb0, 0xb0, 0xb0), QColor(0xfd, 0xe7, 0x25), QColor(0x5e, 0xc9, 0x62),
        QColor(0x21, 0x91, 0x8c), QColor(0x3b, 0x52, 0x8b), QColor(0x44, 0x01, 0x54)};
    // Indexed by the enum's value, so the array must list its colours in CapacityClass order.
    return colours[std::size_t(c)];
}

QColor kindColour(PointKind kind) {
    // Colours in PointKind order; the warehouse colour also fills clusters that shownClusters
    // marks as having children.
    static const std::array<QColor, geo::kPointKindCount> colours{QColor(0x1f, 0x78, 0xb4), QColor(0x33, 0xa0, 0x2c),
                                                                   QColor(0xff, 0x7f, 0x00)};
    return colours[std::size_t(kind)];
}

// Only a reference to content is kept, so it must outlive the painter; each province is projected
// once, with its plane bounds for culling and its centre for the name.
MapPainter::MapPainter(const geo::ProvinceOutlines& outlines, const geo::MapContent& content) : content_(content) {
    for (const geo::Province& province : outlines.provinces()) {
        const PlanePoint centre = content.projection.toPlane(province.centre);
        outlines_.push_back({pathOf(province, content.projection), content.projection.toPlaneRect(province.bounds),
                             province.code, QString::fromStdString(province.name), centre});
    }
}

geo::MapView MapPainter::fittingView(int width, int height) const {
    // Room for the title above and the legend below.
    return geo::MapView::fitting(content_.extent, width, height, 48);
}

QString MapPainter::title() const {
    return QStringLiteral("粮油仓储设施分布图 · ") + QString::fromStdString(content_.scope.caption);
}

QString MapPainter::dataDate() const {
    const std::string& latest = content_.points.latestChange;
    // Keeps the first ten characters of the latest change, the date part of a value written as
    // date then time; with no change recorded it is empty and paintTitle draws no date line.
    return latest.empty() ? QString() : QStringLiteral("数据截至 ") + QString::fromStdString(latest.substr(0, 10));
}

void MapPainter::paint(QPainter& painter, const geo::MapView& view, Colouring colouring) const {
    // This fill covers the whole view, so render's newly allocated image needs no separate
    // clearing.
    painter.fillRect(QRectF(0, 0, view.width(), view.height()), kBackground);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Each later layer is drawn over the earlier ones; swapping these calls would hide the title,
    // legend or scale bar under points and land.
    paintOutlines(painter, view);
    paintPoints(painter, view, colouring);
    paintTitle(painter, view);
    paintLegend(painter, view, colouring);
    paintScaleBar(painter, view);
}

QImage MapPainter::render(const geo::MapView& view, Colouring colouring) const {
    QImage image(view.width(), view.height(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    paint(painter, view, colouring);
    return image;
}

void MapPainter::paintOutlines(QPainter& painter, const geo::MapView& view) const {
    const geo::PlaneRect visible = view.visible();
    const double scale = view.pixelsPerKm();
    const PlanePoint origin = view.toScreen({0, 0});
    const std::string& prefix = content_.scope.regionPrefix;
    painter.save();
    // Maps a plane point (x, y) in kilometres to (scale·x + origin.x, scale·y + origin.y) pixels,
    // so the stored paths are drawn unchanged.
    painter.setTransform(QTransform(scale, 0, 0, scale, origin.x, origin.y));
    QPen border(kBorder, 1.0);
    // A cosmetic pen stays one pixel wide whatever the transform's scale; otherwise borders would
    // be scale pixels thick.
    border.setCosmetic(true);
    painter.setPen(border);
    for (const Outline& outline : outlines_) {
        // Provinces whose bounds miss the visible rectangle are skipped before their paths are
        // drawn.
        if (!outline.extent.intersects(visible))
            continue;
        // A province is tinted when its code starts with the same two characters as the scope's
        // region prefix; an empty prefix tints none.
        const bool inScope = !prefix.empty() && prefix.compare(0, 2, outline.code, 0, 2) == 0;
        painter.setBrush(inScope ? kScopeLand : kLand);
        painter.drawPath(outline.path);
    }
    // Restoring drops the transform before the names, so text is laid out in plain pixels.
    painter.restore();
    // Province names while the whole country or a large part of it is in view.
    if (scale < 1.5) {
        painter.setFont(fontOf(8));
        painter.setPen(QColor(0x70, 0x78, 0x80));
        for (const Outline& outline : outlines_) {
            // A name is written only when its province's centre is in view, centred in an 80 × 16
            // pixel box.
            if (!visible.contains(outline.centre))
                continue;
            const PlanePoint at = view.toScreen(outline.centre);
            painter.drawText(QRectF(at.x - 40, at.y - 8, 80, 16), Qt::AlignCenter, outline.name);
        }
    }
}

void MapPainter::paintPoints(QPainter& painter, const geo::MapView& view, Colouring colouring) const {
    const auto& points = content_.points.points;
    const QFont countFont = fontOf(8, true);
    painter.setPen(Qt::white);
    // shownClusters picks the clusters and their screen places for this view; drawImage ignores
    // the white pen set above, which colours the count text.
    for (const geo::ShownCluster& shown : geo::shownClusters(content_, view)) {
        const Cluster& c = *shown.cluster;
        const QPointF at(shown.screen.x, shown.screen.y);
        if (c.count == 1) {
            // A cluster of one stands for the point at index first and gets that point's own
            // marker and colouring; radius 0 in the key marks a single point.
            const MapPoint& p = points[c.first];
            const QColor fill = colouring == Colouring::ByCapacity ? capacityColour(p.capacityClass) : kindColour(p.kind);
            const QImage& marker = sprite({fill, p.kind, c.doubtful > 0, 0});
            painter.drawImage(at - QPointF(marker.width() / 2.0, marker.height() / 2.0), marker);
            continue;
        }
        const QColor fill = shown.children ? kindColour(PointKind::Warehouse) : kCluster;
        // The radius is rounded to whole pixels so clusters of similar size share one cached
        // sprite: counts 10 and 11 both give 13.
        const QImage& circle = sprite({fill, PointKind::Depot, c.doubtful > 0, int(std::lround(clusterRadius(c.count)))});
        painter.drawImage(at - QPointF(circle.width() / 2.0, circle.height() / 2.0), circle);
        const QStaticText& count = countText(c.count, countFont);
        const QSizeF size = count.size();
        painter.drawStaticText(QPointF(at.x() - size.width() / 2, at.y() - size.height() / 2), count);
    }
}

const QImage& MapPainter::sprite(const Sprite& look) const {
    // Bits 0 to 31 hold the fill's RGBA, 32 to 33 the shape, 34 the doubtful flag and 35 upwards
    // the cluster radius, so looks differ in key while shape values fit two bits.
    const std::uint64_t key = std::uint64_t(look.fill.rgba()) | std::uint64_t(look.shape) << 32 |
                              std::uint64_t(look.doubtful) << 34 | std::uint64_t(look.clusterRadius) << 35;
    auto it = sprites_.find(key);
    if (it != sprites_.end())
        return it->second;
    const double r = look.clusterRadius ? look.clusterRadius : look.doubtful ? kPointRadius + 1 : kPointRadius;
    // The 1.2 covers the triangle's apex and 6 pixels leave room for the pen: a plain point gives
    // ceil(10.8) + 6 = 17, a doubtful one ceil(13.2) + 6 = 20, a cluster of radius 13 gives 38.
    const int side = int(std::ceil(2 * r * 1.2)) + 6;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // Transparent background, so only the marker's own pixels are copied onto the map.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre(side / 2.0, side / 2.0);
    if (look.clusterRadius)
        painter.setPen(look.doubtful ? QPen(kDoubt, 2.0) : QPen(Qt::white, 1.0));
    else
        painter.setPen(QPen(look.doubtful ? kDoubt : kInk, look.doubtful ? 2.0 : 0.6));
    painter.setBrush(look.fill);
    drawMarker(painter, centre, look.shape, r);
    // The painter must release the image before it is moved into the cache.
    painter.end();
    // unordered_map keeps element addresses across rehashing and no sprite is ever removed, so
    // references handed out earlier stay valid.
    return sprites_.emplace(key, std::move(image)).first->second;
}

const QStaticText& MapPainter::countText(std::uint32_t count, const QFont& font) const {
    // Keyed by the count alone, so the cache holds only while every caller passes the same font;
    // paintPoints always passes fontOf(8, true).
    auto it = countTexts_.find(count);
    if (it == countTexts_.end()) {
        QStaticText text(QString::number(count));
        text.setTextFormat(Qt::PlainText);
        text.prepare(QTransform(), font);
        it = countTexts_.emplace(count, std::move(text)).first;
    }
    return it->second;
}

void MapPainter::paintTitle(QPainter& painter, const geo::MapView& view) const {
    const QFont titleFont = fontOf(13, true);
    const int titleHeight = QFontMetrics(titleFont).height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 215));
    // A translucent white band across the full width, tall enough for the title, the date line and
    // the padding around them.
    painter.drawRect(QRectF(0, 0, view.width(), titleHeight + 34));
    painter.setFont(titleFont);
    painter.setPen(kInk);
    // drawText places text on its baseline, so adding the ascent puts the title's top 8 pixels
    // below the edge.
    painter.drawText(QPointF(12, 8 + QFontMetrics(titleFont).ascent()), title());
    const QString date = dataDate();
    if (!date.isEmpty()) {
        const QFont small = fontOf(8.5);
        painter.setFont(small);
        painter.drawText(QPointF(12, 12 + titleHeight + QFontMetrics(small).ascent()), date);
    }
}

void MapPainter::paintLegend(QPainter& painter, const geo::MapView& view, Colouring colouring) const {
    // One legend row: doubt draws the marker with the red outline, cluster draws a white-rimmed
    // circle instead of a marker.
    struct Entry {
        QString caption;
        QColor fill;
        PointKind shape;
        bool doubt;
        bool cluster;
    };
    std::vector<Entry> entries;
    if (colouring == Colouring::ByCapacity) {
        for (int i = 0; i < geo::kCapacityClassCount; ++i) {
            const auto c = CapacityClass(i);
            // Capacity classes all show as circles, since colour alone tells them apart.
            entries.push_back({fromUtf8(geo::capacityClassCaption(c)), capacityColour(c), PointKind::Depot, false, false});
        }
    } else {
        for (int i = 0; i < geo::kPointKindCount; ++i) {
            const auto kind = PointKind(i);
            entries.push_back({fromUtf8(geo::pointKindCaption(kind)), kindColour(kind), kind, false, false});
        }
    }
    // Two fixed rows follow either colouring: the cluster circle, then a white marker with the red
    // doubt outline.
    entries.push_back({QStringLiteral("聚合点（数字为个数）"), kCluster, PointKind::Depot, false, true});
    entries.push_back({QStringLiteral("位置存疑"), QColor(Qt::white), PointKind::Depot, true, false});

    const QFont font = fontOf(8.5);
    const QFontMetrics metrics(font);
    // Rows are at least 14 pixels plus 3 of spacing, so the 9-pixel markers never touch.
    const int line = std::max(metrics.height(), 14) + 3;
    int textWidth = metrics.horizontalAdvance(QStringLiteral("按仓容着色"));
    for (const Entry& e : entries)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(e.caption));
    // Anchored 10 pixels above the bottom-left corner, one extra row for the heading: five entries
    // and 17-pixel rows give 17 × 6 + 8 = 110 pixels; 40 pixels are added for the swatch column.
    const QRectF box(10, view.height() - 10 - line * (int(entries.size()) + 1) - 8, textWidth + 40, line * (int(entries.size()) + 1) + 8);
    painter.setPen(QPen(kBorder, 1.0));
    painter.setBrush(QColor(255, 255, 255, 225));
    painter.drawRect(box);
    painter.setFont(font);
    painter.setPen(kInk);
    double y = box.top() + 4;
    painter.drawText(QRectF(box.left() + 8, y, textWidth + 30, line), Qt::AlignVCenter,
                     colouring == Colouring::ByCapacity ? QStringLiteral("按仓容着色") : QStringLiteral("按类别着色"));
    for (const Entry& e : entries) {
        y += line;
        const QPointF at(box.left() + 16, y + line / 2.0);
        if (e.cluster) {
            painter.setPen(QPen(Qt::white, 1.0));
            painter.setBrush(e.fill);
            painter.drawEllipse(at, 7.0, 7.0);
        } else {
            painter.setPen(e.doubt ? QPen(kDoubt, 2.0) : QPen(kInk, 0.6));
            painter.setBrush(e.fill);
            drawMarker(painter, at, e.shape, kPointRadius);
        }
        painter.setPen(kInk);
        painter.drawText(QRectF(box.left() + 30, y, textWidth + 8, line), Qt::AlignVCenter, e.caption);
    }
}

void MapPainter::paintScaleBar(QPainter& painter, const geo::MapView& view) const {
    // Aims at a bar near 110 pixels and rounds it down: at 2 pixels a kilometre 110 pixels is 55
    // km, rounded to 50 km and drawn 100 pixels long.
    const double km = roundLength(110 / view.pixelsPerKm());
    const double length = km * view.pixelsPerKm();
    const QFont font = fontOf(8.5);
    // Lengths under a kilometre are labelled in metres, so 0.2 km reads as 200.
    const QString label = km >= 1 ? QStringLiteral("%1 公里").arg(km) : QStringLiteral("%1 米").arg(km * 1000);
    const double right = view.width() - 16, base = view.height() - 16;
    painter.setPen(QPen(kInk, 2.0));
    painter.drawLine(QPointF(right - length, base), QPointF(right, base));
    painter.drawLine(QPointF(right - length, base - 5), QPointF(right - length, base));
    painter.drawLine(QPointF(right, base - 5), QPointF(right, base));
    painter.setFont(font);
    painter.drawText(QRectF(right - length - 40, base - 22, length + 40, 16), Qt::AlignRight | Qt::AlignBottom, label);
}

void savePng(const QImage& image, const std::filesystem::path& file) {
    AtomicFile out(file);
    // errno is cleared first, so the failure carries only an error the writer itself set, or 0.
    errno = 0;
    if (!image.save(QString::fromStdString(out.temporaryPath().string()), "PNG"))
        throw out.failure(errno, file.string() + ": the PNG writer failed");
    // Reached only when the writer succeeded; after the throw above nothing is committed.
    out.commit();
}

} // namespace veltora::map
