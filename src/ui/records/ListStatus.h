#pragma once
#include <QLabel>

namespace veltora::ui {

// The line in a record list's filter panel: how many rows the list shows, and
// whether they are the result of a search (自定义查询) rather than of the
// filters above it, which then do not describe what is shown.
class ListStatus : public QLabel {
    Q_OBJECT
public:
    explicit ListStatus(QWidget* parent = nullptr);
    void showCount(int rows, bool searchResult);
};

} // namespace veltora::ui
