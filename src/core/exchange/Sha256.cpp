/*
 * Finishes the hash and writes each digest byte as two lower-case hex digits, high half first.
 */
#include "exchange/Sha256.h"

namespace veltora::exchange {

std::string Sha256::hex()
{
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context_, sizeof digest, digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (auto byte : digest) {
        // A byte of 0x3a gives '3' and then 'a'.
        hex += kHex[byte >> 4];
        hex += kHex[byte & 0xF];
    }
    return hex;
}

} // namespace veltora::exchange
