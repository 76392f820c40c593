// The national sample's map: how long its depots take from the database to a
// first picture, set beside a plain read of the same positions; and the
// frame times of the window's canvas while it pans and zooms, set beside a
// drawing of every depot without clusters.
#include "db/Database.h"
#include "db/Statement.h"
#include "geo/MapContent.h"
#include "map/MapPainter.h"
#include "ui/map/MapCanvas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

using namespace veltora;

namespace {

double millisecondsOf(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// Processor time of this process in milliseconds: on a shared machine the fairer figure.
double processorMilliseconds() { return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC; }

// The peer of the first picture: every depot's position read, nothing else.
double plainRead(db::Database& db, std::size_t& rows)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<std::pair<double, double>> positions;
    auto query = db.prepare("SELECT qyjd, qywd FROM tz_kudian");
    while (query.step())
        positions.emplace_back(query.real(0), query.real(1));
    rows = positions.size();
    return millisecondsOf(timer);
}

// The peer of a frame: every placed depot drawn as a dot, no clusters.
double everyDepotDrawn(const geo::MapContent& content, const geo::MapView& view)
{
    QImage image(view.width(), view.height(), QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    timer.start();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(image.rect(), Qt::white);
    painter.setBrush(QColor(0x3b, 0x52, 0x8b));
    for (std::size_t i = 0; i < content.points.depotCount; ++i)
        if (content.points.points[i].placed()) {
            const geo::PlanePoint at = view.toScreen(content.plane[i]);
            painter.drawEllipse(QPointF(at.x, at.y), 4.5, 4.5);
        }
    painter.end();
    return millisecondsOf(timer);
}

struct Frames {
    std::vector<double> times;
    double longest() const { return *std::max_element(times.begin(), times.end()); }
    double median() const
    {
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

// Repaints the canvas after each step of a walk: pans across the country,
// zooms into Zhengzhou down to single depots and back out.
Frames walk(ui::MapCanvas& canvas, const geo::MapContent& content)
{
    Frames frames;
    auto frame = [&] {
        QElapsedTimer timer;
        timer.start();
        canvas.grab();
        frames.times.push_back(millisecondsOf(timer));
    };
    canvas.fitToScope();
    frame();
    for (int i = 0; i < 20; ++i) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(600, 400), canvas.mapToGlobal(QPointF(600, 400)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &press);
        const QPointF to(600 + (i % 2 ? -37 : 41), 400 + (i % 3 ? 23 : -29));
        QMouseEvent move(QEvent::MouseMove, to, canvas.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, canvas.mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&canvas, &release);
        frame();
    }
    canvas.fitToScope();
    const geo::PlanePoint zhengzhou = canvas.view().toScreen(content.projection.toPlane(geo::LonLat{113.65, 34.76}));
    const QPointF at(zhengzhou.x, zhengzhou.y);
    for (int steps : {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}) {
        QWheelEvent wheel(at, canvas.mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&canvas, &wheel);
        frame();
    }
    return frames;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_map DATABASE OUTLINES\n");
        return 2;
    }
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    db::Database db(argv[1], db::Database::Mode::ReadOnly);
    const auto outlines = geo::ProvinceOutlines::load(argv[2]);

    std::size_t rows = 0;
    plainRead(db, rows); // both start from a warm page cache
    const double peer = plainRead(db, rows);

    QElapsedTimer timer;
    timer.start();
    const double processorBefore = processorMilliseconds();
    const geo::MapContent content = geo::prepareMap(db, {"", "", "全国"}, outlines);
    const map::MapPainter painter(outlines, content);
    const geo::MapView view = painter.fittingView(1200, 800);
    const QImage first = painter.render(view, map::Colouring::ByCapacity);
    const double drawn = millisecondsOf(timer);
    const double drawnProcessor = processorMilliseconds() - processorBefore;
    std::printf("national depots to a first picture: %zu depots, %.0f ms (processor %.0f ms, all threads); plain read"
                " of their positions %.0f ms; ratio %.1f (target: under 1000 ms)\n",
                content.points.depotCount, drawn, drawnProcessor, peer, drawn / peer);

    ui::MapCanvas canvas;
    canvas.resize(1200, 800);
    canvas.setMap(&painter, &content);
    canvas.show();
    const Frames frames = walk(canvas, content);
    double naive = 0;
    for (int i = 0; i < 3; ++i)
        naive = std::max(naive, everyDepotDrawn(content, painter.fittingView(1200, 800)));
    std::printf("pan and zoom, %zu frames of 1200x800: longest %.1f ms, median %.1f ms; every depot drawn without"
                " clusters %.1f ms; ratio %.2f (target: no frame over 50 ms)\n",
                frames.times.size(), frames.longest(), frames.median(), naive, frames.longest() / naive);
    return 0;
}
