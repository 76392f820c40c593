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

// How stored photos are written (the pic_upload settings).
struct PhotoSettings {
    int imageWidth = 1024;     // pixels of the longer side
    int compressScale = 50;    // JPEG quality, 1 to 100
    int imagePixelLimit = 100; // megapixels a photo may declare; larger ones are never decoded
};

// Recompresses a JPEG at `compressScale` after scaling it to shrunkSize() of
// its upright size: the EXIF orientation is applied first, so a photo taken
// upright is stored upright. A photo declaring more than `imagePixelLimit`
// megapixels is refused before any decoding (Failure Refused), and so is one
// whose data the codec finds truncated or damaged (Failure Corrupt): a photo
// is stored whole or not at all. Messages name the file. Throws PhotoError
// when the file cannot be read and Failure when the target cannot be
// written; the target is replaced whole or left as it was.
void ShrinkPhoto(const std::filesystem::path& source, const std::filesystem::path& target,
                 const PhotoSettings& settings);

// The same from JPEG bytes to JPEG bytes. Throws Failure.
std::vector<std::uint8_t> shrinkJpeg(std::span<const std::uint8_t> jpeg, const PhotoSettings& settings);

// Whether the codec reads a JPEG header from `jpeg` (markers, tables and a
// frame of at least one pixel): the least a file must be to be taken for a
// photo. No pixel is decoded.
bool hasJpegHeader(std::span<const std::uint8_t> jpeg);

} // namespace veltora::photos
