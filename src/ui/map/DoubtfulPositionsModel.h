#pragma once
#include "geo/MapContent.h"

#include <QAbstractListModel>

namespace veltora::ui {

// A point's record codes as people read them: enterprise-depot[-warehouse or tank].
QString pointCodes(const geo::MapPoint& p);

// The doubtful positions of a map as list lines ("name（codes）：reason"),
// read from the map content as the view asks for them, so a list of a
// hundred thousand costs nothing up front.
class DoubtfulPositionsModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit DoubtfulPositionsModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    void setContent(const geo::MapContent* content);
    // The point index of a row.
    int pointOf(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const geo::MapContent* content_ = nullptr;
};

} // namespace veltora::ui
