#pragma once
#include "records/Choice.h"
#include "ui/common/CodeListComboBox.h"

namespace veltora::ui {

// The chosen item's code and label, both empty when nothing is chosen.
inline records::Choice chosen(const CodeListComboBox* box)
{
    if (box->currentIndex() < 0)
        return {};
    return {box->code().toStdString(), box->currentText().toStdString()};
}

// Selects the item of a stored code; a code that is no item leaves the
// selection as it is.
inline void selectStoredCode(CodeListComboBox* box, const std::string& code)
{
    const QString c = QString::fromStdString(code);
    if (box->codes().contains(c))
        box->selectCode(c);
}

} // namespace veltora::ui
