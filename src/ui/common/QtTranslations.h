#pragma once

namespace veltora::ui {

// Makes Qt's own texts (file dialogs, message-box buttons, the calendar)
// speak the program's language, Simplified Chinese: loads Qt's translations
// (qtbase_zh_CN) from Qt's translation folder and sets the default locale.
// Returns false when the translation files are not installed; Qt's texts
// then stay English.
bool installQtTranslations();

} // namespace veltora::ui
