/*
 * Turns a failed field check into a message box and moves the focus to the control the failure
 * names.
 */
#include "ui/records/FailureMessage.h"

namespace veltora::ui {

Icon iconOf(records::MessageIcon icon)
{
    switch (icon) {
    case records::MessageIcon::Information:
        return Icon::Information;
    case records::MessageIcon::Warning:
        return Icon::Warning;
    case records::MessageIcon::Error:
        return Icon::Error;
    case records::MessageIcon::Question:
        return Icon::Question;
    }
    // Reached only by a value outside the four listed cases, which falls back to Information.
    return Icon::Information;
}

void showFailure(Prompter& prompter, QWidget* form, const records::FieldFailure& failure)
{
    prompter.message(form, iconOf(failure.icon), QString::fromStdString(failure.title),
                     QString::fromStdString(failure.message));
    // An empty field name means the failure belongs to no single control, so only the message is
    // shown.
    if (failure.field.empty())
        return;
    // findChild searches all descendants by objectName; when none matches, the focus stays where
    // it was.
    if (auto* target = form->findChild<QWidget*>(QString::fromStdString(failure.field)))
        target->setFocus();
}

} // namespace veltora::ui
