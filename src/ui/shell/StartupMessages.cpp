/*
 * Joins every setting key that conf.ini could not read as an integer into one warning, one key per
 * line; when no key failed, nothing is shown.
 */
#include "ui/shell/StartupMessages.h"
#include "shell/Settings.h"
#include "ui/common/Prompter.h"

#include <QStringList>

namespace veltora::ui {

void reportInvalidSettings(Prompter& prompter, const shell::Settings& settings)
{
    if (settings.invalidKeys.empty())
        return;
    QStringList keys;
    for (const auto& key : settings.invalidKeys)
        keys << QString::fromStdString(key);
    prompter.warning(nullptr, QStringLiteral("操作提示"),
                     QStringLiteral("conf.ini 中以下设置不是整数，已按默认值运行：\n") + keys.join("\n"));
}

} // namespace veltora::ui
