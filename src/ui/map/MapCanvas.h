#pragma once
#include "geo/MapContent.h"
#include "map/MapPainter.h"

#include <QPoint>
#include <QWidget>

namespace veltora::ui {

// The map itself: drag to pan, wheel or +/- to zoom (0 fits the scope),
// hover for a point's name, codes and capacity, double-click a point to ask
// for its record (a cluster is zoomed into instead).
class MapCanvas : public QWidget {
    Q_OBJECT
public:
    explicit MapCanvas(QWidget* parent = nullptr);

    // Shows `painter`'s map fitted to its scope; nullptr shows nothing. Both
    // must outlive their use here.
    void setMap(const map::MapPainter* painter, const geo::MapContent* content);
    void setColouring(map::Colouring colouring);
    map::Colouring colouring() const { return colouring_; }

    const geo::MapView& view() const { return view_; }
    void fitToScope();
    // Centres the view on a plane point, zooming in to at least `pixelsPerKm`.
    void centreOn(geo::PlanePoint at, double pixelsPerKm);

    // The index of the single point drawn under a widget position, or -1.
    int pointAt(QPoint position) const;

signals:
    void pointActivated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void zoomAt(QPointF at, double factor);
    QString describe(const geo::ShownCluster& shown) const;

    const map::MapPainter* painter_ = nullptr;
    const geo::MapContent* content_ = nullptr;
    map::Colouring colouring_ = map::Colouring::ByCapacity;
    geo::MapView view_;
    bool dragging_ = false;
    QPoint lastDrag_;
};

} // namespace veltora::ui
