/*
 * Exposes the lines of an import account to a Qt table view. Each of the five columns maps to one
 * field of an AccountLine, and the horizontal headings come from a fixed array of the same five
 * entries.
 */
#include "ui/exchange/AccountLinesModel.h"

namespace veltora::ui {

namespace {

const char* const kHeadings[] = {"文件", "企业代码", "企业名称", "动作", "原因"};

} // namespace

// Holds a reference, not a copy, so the vector must outlive the model and must not be resized
// while a view uses it.
AccountLinesModel::AccountLinesModel(const std::vector<exchange::AccountLine>& lines, QObject* parent)
    : QAbstractTableModel(parent), lines_(lines)
{
}

int AccountLinesModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows, so tree views see no children.
    return parent.isValid() ? 0 : int(lines_.size());
}

int AccountLinesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

QVariant AccountLinesModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const auto& line = lines_[std::size_t(index.row())];
    switch (index.column()) {
    case 0: return QString::fromStdString(line.archive);
    case 1: return QString::fromStdString(line.enterprise.code);
    case 2: return QString::fromStdString(line.enterprise.name);
    case 3: return QString::fromUtf8(exchange::actionText(line.enterprise.action));
    case 4: return QString::fromStdString(line.reason);
    }
    return {};
}

QVariant AccountLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Other roles, vertical headers and sections outside 0..4 fall back to Qt's default header
    // data.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= 5)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(kHeadings[section]);
}

} // namespace veltora::ui
