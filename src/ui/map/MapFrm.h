#pragma once
#include "geo/MapContent.h"
#include "geo/ProvinceOutlines.h"
#include "map/MapPainter.h"

#include <QDialog>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QListView;
class QPushButton;

namespace veltora::db { class Database; }
namespace veltora::shell { struct RunContext; }

namespace veltora::ui {

class BackgroundTask;
class DoubtfulPositionsModel;
class MapCanvas;
class Prompter;
class RecordOpener;

// 分布地图: the depots (and, for a region, warehouses and tanks) of the
// summary scope or, in the enterprise edition, of the enterprise, on the
// province outlines. The summary edition offers the regions one level below
// its scope. Doubtful positions are listed beside the map; a click shows one,
// a double-click (there or on a point) opens the record's editor on its
// longitude, and the map is read again whenever an editor saves.
class TMapForm : public QDialog {
    Q_OBJECT
public:
    TMapForm(shell::RunContext& context, db::Database& db, Prompter& prompter, QWidget* parent = nullptr);
    ~TMapForm() override;

    MapCanvas* canvas() const { return canvas_; }
    // The map shown, or nullptr while it is being read.
    const geo::MapContent* content() const { return content_.get(); }

    // Reads the current scope's map again (after a record was saved).
    void reload();

signals:
    // The map of the current scope is read and shown.
    void loaded();

private:
    void fillRegions();
    void chooseRegion(int index);
    void showDoubtful(const QModelIndex& index);
    void openRecord(int point);
    void savePicture();

    shell::RunContext& context_;
    db::Database& db_;
    Prompter& prompter_;
    std::optional<geo::ProvinceOutlines> outlines_;
    geo::MapScope baseScope_;
    geo::MapScope scope_;
    std::unique_ptr<geo::MapContent> content_;
    std::unique_ptr<map::MapPainter> painter_;

    QComboBox* regions_;
    QComboBox* colouring_;
    MapCanvas* canvas_;
    QLabel* doubtfulCount_;
    QListView* doubtfulList_;
    DoubtfulPositionsModel* doubtfulModel_;
    BackgroundTask* task_;
    RecordOpener* opener_;
};

} // namespace veltora::ui
