#pragma once
#include "ui/common/CodeListComboBox.h"
#include "ui/common/GbkLineEdit.h"
#include "ui/common/TextConversions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace veltora::ui {

// Small constructors for the controls of the record windows, each named as
// the window's description names it (the name is its objectName), and what
// the windows read from them.

template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

inline QPushButton* namedButton(QWidget* parent, const char* name, const char* caption)
{
    auto* b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

inline GbkLineEdit* namedEdit(QWidget* parent, const char* name, int maxBytes, KeyFilter filter = KeyFilter::any())
{
    return named(new GbkLineEdit(maxBytes, filter, parent), name);
}

// A disabled field that shows the parent record.
inline QLineEdit* namedShown(QWidget* parent, const char* name)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setEnabled(false);
    return e;
}

inline QComboBox* namedList(QWidget* parent, const char* name, const QStringList& items, bool editable)
{
    auto* box = named(new QComboBox(parent), name);
    box->setEditable(editable);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setCurrentIndex(-1);
    return box;
}

// A field's text trimmed by the core's rule, as the core takes it.
inline std::string trimmedText(const QLineEdit* edit) { return trimmedStdString(edit->text()); }
inline std::string trimmedText(const QComboBox* box) { return trimmedStdString(box->currentText()); }

inline CodeListComboBox* namedCodeList(QWidget* parent, const char* name)
{
    return named(new CodeListComboBox(parent), name);
}

inline QCheckBox* namedCheck(QWidget* parent, const char* name, const char* caption)
{
    return named(new QCheckBox(caption, parent), name);
}

} // namespace veltora::ui
