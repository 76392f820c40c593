#pragma once
#include "ui/common/KeyFilter.h"

#include <QLineEdit>

namespace veltora::ui {

// A line edit whose maximum length counts GBK bytes, as the database columns
// do: a Chinese character takes two of them. Input that would pass the limit
// or break the key filter is refused. Text set by the program is not checked.
class GbkLineEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int maxBytes READ maxBytes WRITE setMaxBytes)
public:
    explicit GbkLineEdit(QWidget* parent = nullptr);
    GbkLineEdit(int maxBytes, KeyFilter filter, QWidget* parent = nullptr);

    int maxBytes() const { return maxBytes_; }
    void setMaxBytes(int maxBytes);
    void setKeyFilter(KeyFilter filter);

private:
    int maxBytes_ = 0;
    FieldValidator* validator_;
};

} // namespace veltora::ui
