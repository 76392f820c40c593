#pragma once
#include <QString>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Between Qt's strings and the core's UTF-8 std::string and paths: the
// windows' one place for it.
namespace veltora::ui {

inline QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

inline std::string toStdString(const QString& text) { return text.toStdString(); }

inline std::filesystem::path toPath(const QString& file) { return std::filesystem::path(file.toStdString()); }

inline QString fromPath(const std::filesystem::path& file) { return toQString(file.string()); }

// The text trimmed by the core's rule (text::trimmed), as the core takes it.
std::string trimmedStdString(const QString& text);

// GBK byte length of a Qt string (a Chinese character counts two).
std::size_t gbkByteLength(const QString& text);

} // namespace veltora::ui
