/*
 * Encodes a byte string as one QR symbol and stores it as a one-bit grayscale PNG. writeQrPng asks
 * libqrencode for the smallest symbol at error correction M and works out the picture's side,
 * quiet zone included. writePng then sets up the file and the libpng structures, and writeRows
 * paints each pixel row. libpng reports errors by jumping back to the setjmp in writeRows, and
 * writePng turns that into a Failure carrying errno.
 */
#include "documents/QrSymbol.h"

#include <png.h>
#include <qrencode.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace veltora::documents {

namespace {

constexpr int kModulePixels = 4;
constexpr int kQuietModules = 4;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Writes the symbol through libpng; false when libpng reports an error. No
// C++ objects live in this frame, so the error jump skips no destructor.
bool writeRows(png_structp png, png_infop info, std::FILE* file, const QRcode& code, int side, png_bytep row,
               std::size_t rowBytes)
{
    // libpng longjmps back here on any later error, so setjmp returns nonzero and the row writing
    // is abandoned.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 1, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The quiet zone measured in pixels: 4 modules × 4 pixels = 16.
    const int quiet = kQuietModules * kModulePixels;
    for (int y = 0; y < side; ++y) {
        // In one-bit grayscale a set bit is white, so the row starts all white and dark pixels are
        // made by clearing bits, most significant bit first.
        std::memset(row, 0xFF, rowBytes); // white
        // The range check below is needed because C++ division truncates toward zero: y = 13 gives
        // (13 − 16) / 4 = 0, a real module row, although y is still in the top quiet zone. my ≥
        // width marks the bottom quiet zone.
        const int my = (y - quiet) / kModulePixels;
        // In libqrencode's data the low bit of each module byte is set for a dark module.
        if (y >= quiet && my < code.width)
            for (int x = quiet; x < side - quiet; ++x)
                if (code.data[my * code.width + (x - quiet) / kModulePixels] & 1)
                    row[x / 8] &= static_cast<png_byte>(~(0x80 >> (x % 8)));
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

void writePng(const QRcode& code, const std::filesystem::path& path, int side)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        throw systemFailure(errno, "二维码图片“" + path.string() + "”", "cannot create " + path.string());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw Failure(FailureKind::Internal, generalMessage(FailureKind::Internal), "out of memory writing " + path.string());
    }
    // One bit per pixel, rounded up to whole bytes: a side of 116 needs (116 + 7) / 8 = 15 bytes.
    std::vector<png_byte> row(static_cast<std::size_t>((side + 7) / 8));
    // errno is cleared so a stale value is not reported. When libpng fails without setting it, the
    // throw below falls back to EIO.
    errno = 0;
    const bool written = writeRows(png, info, file.get(), code, side, row.data(), row.size());
    // The libpng structures are released before the result is checked, so both the success path
    // and the error path free them.
    png_destroy_write_struct(&png, &info);
    if (!written || std::fflush(file.get()) != 0)
        throw systemFailure(errno ? errno : EIO, "二维码图片“" + path.string() + "”", "cannot write " + path.string());
}

} // namespace

int writeQrPng(std::string_view bytes, const std::filesystem::path& png)
{
    // Version 0 lets the encoder choose the smallest version that holds the bytes at level M.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.data()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        throw QrEncodeError("the QR encoder refused a text of " + std::to_string(bytes.size()) + " bytes");
    // Worked through for a version 1 symbol, 21 modules wide: (21 + 2 × 4) × 4 = 116 pixels per
    // side.
    const int side = (code->width + 2 * kQuietModules) * kModulePixels;
    writePng(*code, png, side);
    return side;
}

} // namespace veltora::documents
