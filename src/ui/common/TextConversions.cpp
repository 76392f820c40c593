/*
 * Thin bridges from Qt strings to the core's text helpers, converting through toStdString (UTF-8)
 * before the core rule applies.
 */
#include "ui/common/TextConversions.h"
#include "text/Gbk.h"
#include "text/Trim.h"

namespace veltora::ui {

std::string trimmedStdString(const QString& text) { return text::trimmed(text.toStdString()); }

std::size_t gbkByteLength(const QString& text) { return text::gbkByteLength(text.toStdString()); }

} // namespace veltora::ui
