#pragma once
#include <optional>
#include <string>

namespace veltora::records {

enum class MessageIcon { Information, Warning, Error, Question };

// The first failed field check of an editor: what to tell the user and which
// control (by its objectName) takes the focus; an empty field means none.
struct FieldFailure {
    std::string message;
    std::string title;
    MessageIcon icon = MessageIcon::Information;
    std::string field;

    bool operator==(const FieldFailure&) const = default;
};

using CheckResult = std::optional<FieldFailure>;

// Titles of the editors' messages.
inline constexpr const char* kInputErrorTitle = "输入错误提示";
inline constexpr const char* kOperationTitle = "操作提示";

} // namespace veltora::records
