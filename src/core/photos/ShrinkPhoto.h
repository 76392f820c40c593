#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace veltora::photos {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// The size of a stored photo: the longer side becomes `imageWidth` (a square
// counts as portrait) and the other side keeps the proportion, the product in
// integers and the quotient rounded to the nearest integer, halves to the
// even one; never less than 1. Smaller photos are enlarged the same way.
PixelSize shrunkSize(PixelSize upright, int imageWidth);

// Recompresses a JPEG at `quality` (1 to 100) after scaling it to
// shrunkSize() of its upright size: the EXIF orientation is applied first, so
// a photo taken upright is stored upright. Throws PhotoError with a message
// naming the file when it cannot be read or decoded, or the target cannot be
// written; the target is replaced whole or left as it was.
void ShrinkPhoto(const std::filesystem::path& source, const std::filesystem::path& target, int imageWidth,
                 int quality);

// The same from JPEG bytes to JPEG bytes. Throws PhotoError.
std::vector<std::uint8_t> shrinkJpeg(std::span<const std::uint8_t> jpeg, int imageWidth, int quality);

} // namespace veltora::photos
