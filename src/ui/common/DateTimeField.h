#pragma once
#include <QDateTimeEdit>

namespace veltora::ui {

// A date-time field that Tab leaves at once, like every other field (a plain
// QDateTimeEdit walks through its six sections first); the arrow keys and the
// mouse still choose a section.
class DateTimeField : public QDateTimeEdit {
    Q_OBJECT
public:
    using QDateTimeEdit::QDateTimeEdit;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

} // namespace veltora::ui
