#pragma once
#include "ui/common/GbkLineEdit.h"

#include <QComboBox>
#include <QPushButton>

namespace veltora::ui {

// Small constructors for the controls of the record windows, each named as
// the window's description names it.

inline QPushButton* namedButton(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

inline GbkLineEdit* namedEdit(QWidget* parent, const char* name, int maxBytes, KeyFilter filter = KeyFilter::any())
{
    auto* e = new GbkLineEdit(maxBytes, filter, parent);
    e->setObjectName(name);
    return e;
}

inline QComboBox* namedList(QWidget* parent, const char* name, const QStringList& items, bool editable)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setCurrentIndex(-1);
    return box;
}

} // namespace veltora::ui
