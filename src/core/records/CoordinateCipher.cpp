#include "records/CoordinateCipher.h"
#include "base/Failure.h"

#include <nettle/des.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace veltora::records {

namespace {

constexpr std::size_t kBlock = DES_BLOCK_SIZE;

// des_set_key reports weak keys and bad parity but sets the schedule all the
// same, ignoring the parity bits as standard DES does.
des_ctx scheduleOf(std::string_view keyText)
{
    DesKey key = DesKeyFromText(keyText);
    des_ctx ctx;
    des_set_key(&ctx, key.data());
    return ctx;
}

// The schedules of the four column keys are made once: checks and maps that
// decipher millions of coordinates would otherwise spend much of the work
// making them again.
des_ctx keySchedule(std::string_view keyText)
{
    using KeyText = std::pair<std::string_view, des_ctx>;
    static const std::array<KeyText, 4> columnKeys = [] {
        std::array<KeyText, 4> keys;
        const std::string_view texts[] = {kWarehouseLongitudeKey, kWarehouseLatitudeKey, kTankLongitudeKey,
                                          kTankLatitudeKey};
        for (std::size_t i = 0; i < keys.size(); ++i)
            keys[i] = {texts[i], scheduleOf(texts[i])};
        return keys;
    }();
    for (const auto& [text, ctx] : columnKeys)
        if (text == keyText)
            return ctx;
    return scheduleOf(keyText);
}

std::optional<std::uint8_t> hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint8_t>(c - 'a' + 10);
    return std::nullopt;
}

// Two digits per byte from the first; a single last digit is a byte alone.
std::optional<std::vector<std::uint8_t>> parseHex(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        auto high = hexDigit(text[i]);
        if (!high)
            return std::nullopt;
        if (i + 1 == text.size()) {
            bytes.push_back(*high);
            break;
        }
        auto low = hexDigit(text[i + 1]);
        if (!low)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(*high << 4 | *low));
    }
    return bytes;
}

} // namespace

void checkColumnKeyText(std::string_view keyText)
{
    for (auto known : {kWarehouseLongitudeKey, kWarehouseLatitudeKey, kTankLongitudeKey, kTankLatitudeKey})
        if (keyText == known)
            return;
    throw Failure(FailureKind::Refused,
                  "未知的密钥文本“" + std::string(keyText) +
                      "”，只能是 QMTX（仓房经度）、RNVK（仓房纬度）、HLPZ（油罐经度）或 BSEU（油罐纬度）",
                  "unknown key text");
}

DesKey DesKeyFromText(std::string_view keyText)
{
    DesKey key{};
    for (std::size_t i = 0; i < keyText.size(); ++i) {
        std::size_t index = (i + 1) % key.size();
        key[index] = static_cast<std::uint8_t>(key[index] + static_cast<unsigned char>(keyText[i]));
    }
    return key;
}

std::string EncryptToHex(std::string_view plain, std::string_view keyText)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    des_ctx ctx = keySchedule(keyText);
    std::size_t blocks = plain.empty() ? 1 : (plain.size() + kBlock - 1) / kBlock;
    std::vector<std::uint8_t> data(blocks * kBlock, 0);
    std::copy(plain.begin(), plain.end(), data.begin());
    des_encrypt(&ctx, data.size(), data.data(), data.data());
    std::string hex;
    hex.reserve(data.size() * 2);
    for (std::uint8_t byte : data) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0x0F]);
    }
    return hex;
}

namespace {

std::string decipher(std::string_view cipherHex, std::string_view keyText)
{
    auto bytes = cipherHex.empty() ? std::nullopt : parseHex(cipherHex);
    if (!bytes)
        return std::string(cipherHex);
    bytes->resize((bytes->size() + kBlock - 1) / kBlock * kBlock, 0);
    des_ctx ctx = keySchedule(keyText);
    des_decrypt(&ctx, bytes->size(), bytes->data(), bytes->data());
    std::string plain(bytes->begin(), bytes->end());
    return plain.substr(0, plain.find('\0'));
}

} // namespace

std::string DecryptFromHex(std::string_view cipherHex, std::string_view keyText)
{
    // The data checks decipher a row's coordinates for its editor fields and
    // again for its position: each thread keeps the last text of each key.
    struct Last {
        std::string_view key;
        std::string cipherHex, plain;
    };
    thread_local std::array<Last, 4> last{Last{kWarehouseLongitudeKey, {}, {}}, Last{kWarehouseLatitudeKey, {}, {}},
                                          Last{kTankLongitudeKey, {}, {}}, Last{kTankLatitudeKey, {}, {}}};
    for (Last& l : last) {
        if (l.key != keyText)
            continue;
        if (l.cipherHex != cipherHex) {
            l.plain = decipher(cipherHex, keyText);
            l.cipherHex = cipherHex;
        }
        return l.plain;
    }
    return decipher(cipherHex, keyText);
}

} // namespace veltora::records
