/*
 * Fills a plain QComboBox with code-list labels, each carrying its code as item data. It can
 * select an item by code and read back the chosen code and label.
 */
#include "ui/records/CodeChoice.h"

namespace veltora::ui {

void fillCodeChoice(QComboBox* box, const std::vector<model::CodeItem>& items, const std::string& code)
{
    box->clear();
    for (const auto& item : items)
        box->addItem(QString::fromStdString(item.label), QString::fromStdString(item.code));
    // Index -1 leaves nothing chosen, so chosen() returns an empty Choice unless a code is
    // matched.
    box->setCurrentIndex(-1);
    if (!code.empty())
        selectCode(box, code);
}

void selectCode(QComboBox* box, const std::string& code)
{
    // findData gives -1 for a code that no item holds, and the selection then stays as it is.
    const int index = box->findData(QString::fromStdString(code));
    if (index >= 0)
        box->setCurrentIndex(index);
}

records::Choice chosen(const QComboBox* box)
{
    if (box->currentIndex() < 0)
        return {};
    return {box->currentData().toString().toStdString(), box->currentText().toStdString()};
}

} // namespace veltora::ui
