/*
 * Keeps a code table's labels as the combo's items and their codes in codes_, index for index, so
 * clear() and setItems must change both lists together. A code is found by matching the current
 * text against the labels, so an edited text that matches no label has no code.
 */
#include "ui/common/CodeListComboBox.h"

namespace veltora::ui {

CodeListComboBox::CodeListComboBox(QWidget* parent) : QComboBox(parent) {}

void CodeListComboBox::setItems(const std::vector<model::CodeItem>& items)
{
    clear();
    codes_.clear();
    for (const auto& item : items) {
        addItem(QString::fromStdString(item.label));
        codes_ << QString::fromStdString(item.code);
    }
    // Index -1 leaves no item chosen after filling; without it the first label would show as if it
    // had been picked.
    setCurrentIndex(-1);
}

void CodeListComboBox::load(db::Database& db, std::string_view table) { setItems(model::codeList(db, table)); }

QString CodeListComboBox::code() const
{
    // findText returns the first match, so with duplicate labels the first one's code wins.
    // QStringList::value gives an empty string for an index out of range.
    const int i = findText(label(), Qt::MatchExactly);
    return i < 0 ? QString() : codes_.value(i);
}

void CodeListComboBox::selectLabel(const QString& label)
{
    const int i = findText(label, Qt::MatchExactly);
    setCurrentIndex(i);
    if (i < 0 && isEditable())
        setEditText(label);
}

// A code not in codes_ gives indexOf -1, which clears the selection.
void CodeListComboBox::selectCode(const QString& code) { setCurrentIndex(codes_.indexOf(code)); }

} // namespace veltora::ui
