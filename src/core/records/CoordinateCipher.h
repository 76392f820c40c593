#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The cipher of the warehouse and tank coordinate columns: single DES in ECB
// mode over the text's bytes, the last block zero-filled, written as
// upper-case hexadecimal. Each column has its own fixed key text.
namespace veltora::records {

inline constexpr std::string_view kWarehouseLongitudeKey = "QMTX"; // tz_cangfang.cfjd
inline constexpr std::string_view kWarehouseLatitudeKey = "RNVK";  // tz_cangfang.cfwd
inline constexpr std::string_view kTankLongitudeKey = "HLPZ";      // tz_youguan.ygjd
inline constexpr std::string_view kTankLatitudeKey = "BSEU";       // tz_youguan.ygwd

using DesKey = std::array<std::uint8_t, 8>;

// Throws Failure (Refused) naming the four column keys when `keyText` is not
// one of them: any other text would encipher to something no column can read.
void checkColumnKeyText(std::string_view keyText);

// Adds the code of the n-th character (n from 1) to key byte n mod 8, modulo 256.
DesKey DesKeyFromText(std::string_view keyText);

// Sixteen hexadecimal digits per 8-byte block, at least one block: the empty
// text gives one enciphered zero block.
std::string EncryptToHex(std::string_view plain, std::string_view keyText);

// The deciphered bytes up to the first zero byte. Text that is empty or not
// hexadecimal comes back unchanged, so a coordinate stored in plain text
// still shows. A last block shorter than 16 digits is zero-filled.
std::string DecryptFromHex(std::string_view cipherHex, std::string_view keyText);

} // namespace veltora::records
