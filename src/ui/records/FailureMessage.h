#pragma once
#include "records/FieldFailure.h"
#include "ui/common/Prompter.h"

#include <QWidget>

namespace veltora::ui {

// Shows a failed field check and moves the focus to its control, found by
// objectName below `form`.
void showFailure(Prompter& prompter, QWidget* form, const records::FieldFailure& failure);

Icon iconOf(records::MessageIcon icon);

} // namespace veltora::ui
