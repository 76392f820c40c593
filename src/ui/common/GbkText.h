#pragma once
#include "text/Gbk.h"

#include <QString>

namespace veltora::ui {

// GBK byte length of a Qt string (a Chinese character counts two).
inline std::size_t gbkByteLength(const QString& text) { return text::gbkByteLength(text.toStdString()); }

} // namespace veltora::ui
