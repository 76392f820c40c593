#pragma once
#include "ui/common/CodeListComboBox.h"
#include "ui/common/GbkLineEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace veltora::ui {

template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The captioned fields of the warehouse and tank editors: two caption and
// control pairs to a row, filled left to right.
class EditorGrid {
public:
    explicit EditorGrid(QGridLayout* grid) : grid_(grid) {}

    // A control spanning `span` pairs; moves to the next row when this one is full.
    template <typename W> W* add(const char* caption, W* control, int span = 1)
    {
        auto* label = new QLabel(QString::fromUtf8(caption));
        label->setBuddy(control);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->addWidget(label, row_, column_);
        grid_->addWidget(control, row_, column_ + 1, 1, 2 * span - 1);
        column_ += 2 * span;
        if (column_ >= 4)
            nextRow();
        return control;
    }
    void nextRow() { column_ = 0, ++row_; }
    int row() const { return row_; }

    // A read-only field that shows the parent record.
    static QLineEdit* shown(const char* name)
    {
        auto* e = named(new QLineEdit, name);
        e->setEnabled(false);
        return e;
    }
    static GbkLineEdit* edit(const char* name, int maxBytes, KeyFilter filter)
    {
        return named(new GbkLineEdit(maxBytes, filter), name);
    }
    static CodeListComboBox* combo(const char* name) { return named(new CodeListComboBox, name); }
    static QCheckBox* check(const char* name, const char* caption)
    {
        return named(new QCheckBox(QString::fromUtf8(caption)), name);
    }

private:
    QGridLayout* grid_;
    int row_ = 0;
    int column_ = 0;
};

} // namespace veltora::ui
