#pragma once
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace veltora::documents {

// The QR encoder refused the text (too long for any symbol, out of memory).
struct QrEncodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Encodes `bytes` as one QR symbol (8-bit mode, error correction M) and
// writes it as a black-and-white PNG with a quiet zone of four modules.
// Returns the picture's side in pixels. Throws QrEncodeError when encoding
// fails and veltora::Failure when the file cannot be written (it is written
// whole or not at all).
int writeQrPng(std::string_view bytes, const std::filesystem::path& png);

} // namespace veltora::documents
