#pragma once
#include "model/CodeLists.h"
#include "records/Choice.h"

#include <QComboBox>

#include <string>
#include <vector>

namespace veltora::ui {

// A code-list drop-down: each item shows a label (mc) and carries its code
// (bh). Filling selects nothing, or the item of `code` when given.
void fillCodeChoice(QComboBox* box, const std::vector<model::CodeItem>& items, const std::string& code = {});
// Selects the item of `code`; no match leaves the selection as it is.
void selectCode(QComboBox* box, const std::string& code);
// The chosen item's code and label, empty when nothing is chosen.
records::Choice chosen(const QComboBox* box);

} // namespace veltora::ui
