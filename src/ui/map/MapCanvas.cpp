/*
 * A map widget that draws whatever MapPainter it is given over a geo::MapView it keeps, and turns
 * mouse and key input into changes of that view. setMap stores borrowed pointers to the painter
 * and the content, then fits the view. Dragging pans by pixel deltas, while the wheel, keys and
 * cluster double-clicks all zoom through zoomAt. Hover and double-click hit-test the content's
 * clusters under the current view. Each view change ends with update(), so the next paint uses it.
 */
#include "ui/map/MapCanvas.h"

#include "ui/common/TextConversions.h"
#include "ui/map/DoubtfulPositionsModel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace veltora::ui {

namespace {

// Zoom factor for each wheel notch or key press; the wheel raises it to the number of notches, so
// two notches zoom by 1.5² = 2.25.
constexpr double kZoomStep = 1.5;

geo::PlanePoint planeOf(QPointF p) {
    return {p.x(), p.y()};
}

} // namespace

MapCanvas::MapCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName("MapCanvas");
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(320, 240);
    // Qt does not erase the background before paintEvent, so the branch without a painter fills
    // the whole rect itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MapCanvas::setMap(const map::MapPainter* painter, const geo::MapContent* content) {
    painter_ = painter;
    content_ = content;
    // With a null painter, fitToScope leaves the view as it is and only repaints, which shows the
    // reading text.
    fitToScope();
}

void MapCanvas::setColouring(map::Colouring colouring) {
    colouring_ = colouring;
    update();
}

void MapCanvas::fitToScope() {
    if (painter_)
        view_ = painter_->fittingView(width(), height());
    update();
}

void MapCanvas::centreOn(geo::PlanePoint at, double pixelsPerKm) {
    // This never zooms out, because the larger scale wins: asking for 50 px/km while at 80 keeps
    // 80.
    view_ = geo::MapView(at, std::max(pixelsPerKm, view_.pixelsPerKm()), width(), height());
    update();
}

int MapCanvas::pointAt(QPoint position) const {
    if (!content_)
        return -1;
    const auto hit = geo::clusterAt(*content_, view_, planeOf(position));
    // Only a cluster holding exactly one point names a point; a cluster of several points, or an
    // empty spot, gives -1.
    return hit && hit->cluster->count == 1 ? int(hit->cluster->first) : -1;
}

void MapCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!painter_) {
        painter.fillRect(rect(), palette().window());
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("正在读取…"));
        return;
    }
    painter_->paint(painter, view_, colouring_);
}

void MapCanvas::resizeEvent(QResizeEvent*) {
    // This is decided before resizing. A view that was never laid out (width ≤ 1), or a canvas
    // without a painter, is fitted anew; otherwise the current view is only resized.
    const bool first = view_.width() <= 1 || !painter_;
    view_.resize(width(), height());
    if (first)
        fitToScope();
}

void MapCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        lastDrag_ = event->position().toPoint();
        setCursor(Qt::ClosedHandCursor);
    }
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (dragging_) {
        // Pans by the movement since the last move event, then takes this position as the new
        // reference, so each delta is counted once.
        view_.panBy(at.x() - lastDrag_.x(), at.y() - lastDrag_.y());
        lastDrag_ = at;
        update();
        return;
    }
    if (!content_)
        return;
    const auto hit = geo::clusterAt(*content_, view_, planeOf(at));
    // Hovering over any cluster, single or grouped, shows its description; moving off every
    // cluster hides the tooltip.
    if (hit)
        QToolTip::showText(event->globalPosition().toPoint(), describe(*hit), this);
    else
        QToolTip::hideText();
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        unsetCursor();
    }
}

void MapCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!content_ || event->button() != Qt::LeftButton)
        return;
    const auto hit = geo::clusterAt(*content_, view_, planeOf(event->position()));
    if (!hit)
        return;
    // A single-point cluster asks the owner for its record through pointActivated, with the
    // point's index into content_->points.points.
    if (hit->cluster->count == 1) {
        emit pointActivated(int(hit->cluster->first));
        return;
    }
    // A cluster opens up: zoom in around it.
    zoomAt(QPointF(hit->screen.x, hit->screen.y), 4);
}

void MapCanvas::wheelEvent(QWheelEvent* event) {
    // angleDelta comes in eighths of a degree and 120 is one standard notch, so a touchpad
    // half-notch of 60 zooms by 1.5^0.5 ≈ 1.22.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomAt(event->position(), std::pow(kZoomStep, steps));
    // The event is accepted even when steps is 0, as in a horizontal scroll, so it does not go on
    // to the parent.
    event->accept();
}

void MapCanvas::keyPressEvent(QKeyEvent* event) {
    const QPointF middle(width() / 2.0, height() / 2.0);
    switch (event->key()) {
    case Qt::Key_Plus:
    // Key_Equal also zooms in, so the unshifted '+' key works too.
    case Qt::Key_Equal:
        zoomAt(middle, kZoomStep);
        break;
    case Qt::Key_Minus:
        zoomAt(middle, 1 / kZoomStep);
        break;
    case Qt::Key_0:
        fitToScope();
        break;
    default:
        // Other keys go on to QWidget's own handling.
        QWidget::keyPressEvent(event);
    }
}

void MapCanvas::zoomAt(QPointF at, double factor) {
    view_.zoomAt(planeOf(at), factor);
    update();
}

QString MapCanvas::describe(const geo::ShownCluster& shown) const {
    const geo::Cluster& c = *shown.cluster;
    if (c.count > 1) {
        QString text = QStringLiteral("%1 个%2").arg(c.count).arg(shown.children ? QStringLiteral("仓房和油罐")
                                                                                   : QStringLiteral("库区"));
        if (c.doubtful)
            text += QStringLiteral("（%1 个位置存疑）").arg(c.doubtful);
        return text + QStringLiteral("\n双击放大");
    }
    // A single point: c.first is its index into the points. describe is reached only from
    // mouseMoveEvent after the content_ check.
    const geo::MapPoint& p = content_->points.points[c.first];
    QString text = toQString(geo::pointKindCaption(p.kind)) + "：" + toQString(p.name) + "\n编码：" + pointCodes(p) +
                   QStringLiteral("\n设计容量：%1 吨").arg(p.capacity);
    if (p.doubt != geo::Doubt::None)
        text += "\n" + toQString(geo::doubtCaption(p.doubt));
    return text;
}

} // namespace veltora::ui
