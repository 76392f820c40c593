#pragma once
#include <QGridLayout>
#include <QLabel>

namespace veltora::ui {

// The captioned fields of the warehouse and tank editors: two caption and
// control pairs to a row, filled left to right.
class EditorGrid {
public:
    explicit EditorGrid(QGridLayout* grid) : grid_(grid) {}

    // A control spanning `span` pairs; one that does not fit the rest of the
    // row starts the next, and a full row moves on.
    template <typename W> W* add(const char* caption, W* control, int span = 1)
    {
        if (column_ + 2 * span > kColumns)
            nextRow();
        auto* label = new QLabel(QString::fromUtf8(caption));
        label->setBuddy(control);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->addWidget(label, row_, column_);
        grid_->addWidget(control, row_, column_ + 1, 1, 2 * span - 1);
        column_ += 2 * span;
        if (column_ >= kColumns)
            nextRow();
        return control;
    }
    int row() const { return row_; }

private:
    static constexpr int kColumns = 4;

    void nextRow() { column_ = 0, ++row_; }

    QGridLayout* grid_;
    int row_ = 0;
    int column_ = 0;
};

} // namespace veltora::ui
