#pragma once
#include "exchange/ImportAccount.h"

#include <QAbstractTableModel>

#include <vector>

namespace veltora::ui {

// The lines of an import account as a read-only table (文件, 企业代码,
// 企业名称, 动作, 原因); a model, so an account of thousands of enterprises
// costs the window nothing to show.
class AccountLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    AccountLinesModel(const std::vector<exchange::AccountLine>& lines, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const std::vector<exchange::AccountLine>& lines_;
};

} // namespace veltora::ui
