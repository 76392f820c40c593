/*
 * Turns a map content's list of doubtful point indices into list rows. setContent swaps the
 * content under a model reset. pointOf maps a row to a point index. data builds each row's text
 * only when the view asks, from that point's kind caption, name, codes and doubt caption.
 */
#include "ui/map/DoubtfulPositionsModel.h"

#include "ui/common/TextConversions.h"

namespace veltora::ui {

QString pointCodes(const geo::MapPoint& p) {
    QString codes = toQString(p.enterpriseCode) + "-" + toQString(p.depotCode);
    if (!p.code.empty())
        codes += "-" + toQString(p.code);
    return codes;
}

void DoubtfulPositionsModel::setContent(const geo::MapContent* content) {
    beginResetModel();
    content_ = content;
    endResetModel();
}

int DoubtfulPositionsModel::pointOf(int row) const {
    // Gives -1 when there is no content or the row is out of range, and data and its callers test
    // for that instead of the row.
    return content_ && row >= 0 && row < rowCount() ? int(content_->doubtful[std::size_t(row)]) : -1;
}

int DoubtfulPositionsModel::rowCount(const QModelIndex& parent) const {
    return content_ && !parent.isValid() ? int(content_->doubtful.size()) : 0;
}

QVariant DoubtfulPositionsModel::data(const QModelIndex& index, int role) const {
    const int point = pointOf(index.row());
    if (point < 0 || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const geo::MapPoint& p = content_->points.points[std::size_t(point)];
    return toQString(geo::pointKindCaption(p.kind)) + " " + toQString(p.name) + "（" + pointCodes(p) + "）：" +
           toQString(geo::doubtCaption(p.doubt));
}

} // namespace veltora::ui
