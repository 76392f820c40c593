#pragma once
#include "base/Failure.h"

#include <filesystem>
#include <string_view>

namespace veltora::documents {

// The QR encoder refused the text (too long for any symbol, a character
// outside GBK, out of memory); detail() says which text and why.
struct QrEncodeError : Failure {
    explicit QrEncodeError(const std::string& detail) : Failure(FailureKind::Refused, "Encode Error", detail) {}
};

// Encodes `bytes` as one QR symbol (8-bit mode, error correction M) and
// writes it as a black-and-white PNG with a quiet zone of four modules.
// Returns the picture's side in pixels. Throws QrEncodeError when encoding
// fails and veltora::Failure when the file cannot be written (it is written
// whole or not at all).
int writeQrPng(std::string_view bytes, const std::filesystem::path& png);

} // namespace veltora::documents
