#pragma once
#include <nettle/sha2.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace veltora::exchange {

// A SHA-256 fed piece by piece, read as lower-case hex.
class Sha256 {
public:
    Sha256() { sha256_init(&context_); }
    void add(const void* data, std::size_t size)
    {
        sha256_update(&context_, size, static_cast<const std::uint8_t*>(data));
    }
    std::string hex();

private:
    sha256_ctx context_;
};

} // namespace veltora::exchange
