#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// Where an editor's checks put their failures. The editor shows the first
// and stops; the data checks keep every failing check, the first of each
// control (or, where a check names no control, of each message), so a clerk
// learns at once all that stops the save.
class FieldFailures {
public:
    enum class Keep { First, EachField };
    explicit FieldFailures(Keep keep = Keep::First) : keep_(keep) {}

    // Notes a failure; true when the checks are to stop here.
    bool add(FieldFailure failure)
    {
        for (const auto& kept : failures_)
            if (kept.field.empty() ? kept.message == failure.message : kept.field == failure.field)
                return false;
        failures_.push_back(std::move(failure));
        return keep_ == Keep::First;
    }
    // The same for a check that reports only its first failure.
    bool add(CheckResult failure) { return failure && add(std::move(*failure)); }

    // A failure came and only the first is wanted.
    bool stopped() const { return keep_ == Keep::First && !failures_.empty(); }
    CheckResult first() const { return failures_.empty() ? CheckResult() : failures_.front(); }
    const std::vector<FieldFailure>& all() const { return failures_; }

private:
    Keep keep_;
    std::vector<FieldFailure> failures_;
};

// Titles of the editors' messages.
inline constexpr const char* kInputErrorTitle = "输入错误提示";
inline constexpr const char* kOperationTitle = "操作提示";

} // namespace veltora::records
