/*
 * Collects the message texts and titles of the exchange windows and commands as constants; it
 * holds no code, so changing a text changes what users see everywhere it is used.
 */
#pragma once

// The texts the exchange windows and commands show, exactly as users know them.
namespace veltora::exchange::messages {

// The two titles that ExchangeOutcome::title chooses between by severity.
inline constexpr const char* kTitleHint = "提示";
inline constexpr const char* kTitleError = "错误";

inline constexpr const char* kSaved = "文件保存成功！";
inline constexpr const char* kZipFailed = "压缩文件失败";
inline constexpr const char* kPhotoMissingSuffix = "没有上传图片也没有在备注栏填写理由，请您确认后，再次生成上报文件。";

inline constexpr const char* kNothingFound = "没有找到相应文件，导入结束";
inline constexpr const char* kImported = "文件导入成功！";
inline constexpr const char* kImportFailed = "文件导入失败！";
inline constexpr const char* kMergeFailed = "导入失败";
inline constexpr const char* kCompactFailed = "压缩数据库失败！";
inline constexpr const char* kImportedBefore = "该数据包已经导入过，未再导入";
inline constexpr const char* kPreviewed = "预览完成，数据库未作改动";
inline constexpr const char* kStoredIsNewer = "库中记录较新";
inline constexpr const char* kNotTriedDiskFull = "磁盘已满，未导入";
inline constexpr const char* kCompacted = "数据库已压缩。";
inline constexpr const char* kCompactionNotNeeded = "可回收的空间不足十分之一，无需压缩数据库。";
inline constexpr const char* kNotCompactedDiskFull = "磁盘已满，未压缩数据库。";

} // namespace veltora::exchange::messages
