/*
 * Builds the core's one error type and sorts causes into its kinds. systemFailure maps an errno to
 * a kind and a message naming the file, and internalFailure gives the general Internal message.
 * failureOf rethrows a captured exception to classify it: filesystem errors go through
 * systemFailure, and anything else goes to internalFailure. generalMessage supplies the fallback
 * text for each kind.
 */
#include "base/Failure.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace veltora {

Failure::Failure(FailureKind kind, const std::string& message, std::string detail)
    : std::runtime_error(message), kind_(kind), detail_(std::move(detail))
{
}

const char* generalMessage(FailureKind kind)
{
    switch (kind) {
    case FailureKind::Refused:
        return "输入的内容不能接受，数据未作修改。";
    case FailureKind::Conflict:
        return "与已有数据冲突，数据未作修改。";
    case FailureKind::Busy:
        return "数据库正被其他程序使用，请稍后再试。";
    case FailureKind::DiskFull:
        return "磁盘空间不足，数据未作修改。";
    case FailureKind::ReadOnly:
        return "文件或文件夹不能写入，数据未作修改。";
    case FailureKind::Corrupt:
        return "文件已损坏。";
    case FailureKind::Internal:
        break;
    }
    // Internal, and any value outside the enumerators, ends here.
    return "程序内部错误，数据未作修改。";
}

Failure systemFailure(int error, const std::string& what, const std::string& detail)
{
    // A given detail replaces the strerror reason; without one, the reason is for example what
    // followed by ": " and the text of ENOSPC.
    const std::string reason = detail.empty() ? what + ": " + std::strerror(error) : detail;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Failure(FailureKind::DiskFull, "磁盘空间不足，无法写入" + what + "，数据未作修改。", reason);
    case EROFS:
    case EACCES:
    case EPERM:
        return Failure(FailureKind::ReadOnly, "不能写入" + what + "（只读或没有权限），数据未作修改。", reason);
    case ENOENT:
    case ENOTDIR:
        return Failure(FailureKind::Refused, "找不到" + what + "。", reason);
    case ENAMETOOLONG:
        return Failure(FailureKind::Refused, what + "的名称太长，不能读写。", reason);
    case EISDIR:
        return Failure(FailureKind::Refused, what + "是文件夹，不能当作文件读写。", reason);
    case ELOOP:
        return Failure(FailureKind::Refused, what + "的符号链接层次太多，不能读写。", reason);
    case EBUSY:
    case ETXTBSY:
        return Failure(FailureKind::Busy, what + "正被其他程序使用，请稍后再试。", reason);
    // Any errno not listed becomes Internal, still naming the file.
    default:
        return Failure(FailureKind::Internal, "不能读写" + what + "，数据未作修改。", reason);
    }
}

Failure internalFailure(const std::string& detail)
{
    return Failure(FailureKind::Internal, generalMessage(FailureKind::Internal), detail);
}

Failure failureOf(const std::exception_ptr& thrown)
{
    try {
        std::rethrow_exception(thrown);
    } catch (const Failure& f) {
        return f;
    } catch (const std::filesystem::filesystem_error& e) {
        // Classifies by the error's code and first path, keeping the full what() text as the
        // detail.
        return systemFailure(e.code().value(), e.path1().string(), e.what());
    } catch (const std::exception& e) {
        return internalFailure(e.what());
    } catch (...) {
        return internalFailure("unknown exception");
    }
}

} // namespace veltora
