#pragma once
#include "records/FieldFailure.h"
#include "ui/common/Prompter.h"

#include <QWidget>

namespace veltora::ui {

inline Icon toIcon(records::MessageIcon icon)
{
    switch (icon) {
    case records::MessageIcon::Warning:
        return Icon::Warning;
    case records::MessageIcon::Error:
        return Icon::Error;
    case records::MessageIcon::Question:
        return Icon::Question;
    default:
        return Icon::Information;
    }
}

// Shows a failed field check and moves the focus to the field it names.
inline void showFailure(Prompter& prompter, QWidget* window, const records::FieldFailure& failure)
{
    prompter.message(window, toIcon(failure.icon), QString::fromStdString(failure.title),
                     QString::fromStdString(failure.message));
    if (failure.field.empty())
        return;
    if (auto* field = window->findChild<QWidget*>(QString::fromStdString(failure.field)); field && field->isEnabled())
        field->setFocus();
}

// An OK/Cancel question titled "操作提示"; true for OK.
inline bool confirm(Prompter& prompter, QWidget* window, const QString& text)
{
    return prompter.message(window, Icon::Question, records::kOperationTitle, text, Buttons::OkCancel) == Answer::Ok;
}

} // namespace veltora::ui
