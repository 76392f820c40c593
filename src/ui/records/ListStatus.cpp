/*
 * Shows a list's row count, with an added note when the rows are a custom search's result.
 */
#include "ui/records/ListStatus.h"

namespace veltora::ui {

ListStatus::ListStatus(QWidget* parent) : QLabel(parent) { setObjectName("ListStatus"); }

void ListStatus::showCount(int rows, bool searchResult)
{
    const QString count = QString("共 %1 条记录").arg(rows);
    setText(searchResult ? "显示自定义查询的结果，" + count + "（点“查询”按上面的条件显示）" : count);
}

} // namespace veltora::ui
