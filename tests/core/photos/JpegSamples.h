#pragma once
#include <turbojpeg.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace veltora::test {

struct Rgb {
    std::uint8_t r, g, b;
};

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    Rgb at(int x, int y) const
    {
        const std::uint8_t* p = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
        return {p[0], p[1], p[2]};
    }
};

// A JPEG of the given size whose pixels come from `paint` (TJSAMP_GRAY keeps
// the luminance); `flags` are TurboJPEG's (TJFLAG_PROGRESSIVE).
inline std::vector<std::uint8_t> makeJpeg(int width, int height, const std::function<Rgb(int, int)>& paint,
                                          int quality = 95, int subsampling = TJSAMP_444, int flags = 0)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c = paint(x, y);
            std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    tjhandle h = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (tjCompress2(h, pixels.data(), width, 0, height, TJPF_RGB, &out, &size, subsampling, quality, flags) != 0)
        throw std::runtime_error(tjGetErrorStr2(h));
    std::vector<std::uint8_t> jpeg(out, out + size);
    tjFree(out);
    tjDestroy(h);
    return jpeg;
}

inline Decoded decodeJpeg(const std::vector<std::uint8_t>& jpeg)
{
    tjhandle h = tjInitDecompress();
    Decoded d;
    int subsampling = 0, colorspace = 0;
    auto* data = const_cast<unsigned char*>(jpeg.data());
    if (tjDecompressHeader3(h, data, jpeg.size(), &d.width, &d.height, &subsampling, &colorspace) != 0)
        throw std::runtime_error(tjGetErrorStr2(h));
    d.rgb.resize(static_cast<std::size_t>(d.width) * d.height * 3);
    if (tjDecompress2(h, data, jpeg.size(), d.rgb.data(), d.width, 0, d.height, TJPF_RGB, 0) != 0)
        throw std::runtime_error(tjGetErrorStr2(h));
    tjDestroy(h);
    return d;
}

// Where the marker segment `marker` (0xC0 baseline frame, 0xC2 progressive
// frame, 0xDA scan) starts; throws when the JPEG has none before its first scan.
inline std::size_t segmentOffset(const std::vector<std::uint8_t>& jpeg, std::initializer_list<std::uint8_t> markers)
{
    for (std::size_t i = 2; i + 4 <= jpeg.size() && jpeg[i] == 0xFF;) {
        for (auto m : markers)
            if (jpeg[i + 1] == m)
                return i;
        if (jpeg[i + 1] == 0xDA)
            break;
        i += 2 + (std::size_t(jpeg[i + 2]) << 8 | jpeg[i + 3]);
    }
    throw std::runtime_error("no such segment");
}

// The JPEG with its frame header declaring another size; the data stays as it was.
inline std::vector<std::uint8_t> declaringSize(std::vector<std::uint8_t> jpeg, int width, int height)
{
    const std::size_t frame = segmentOffset(jpeg, {0xC0, 0xC2});
    jpeg[frame + 5] = std::uint8_t(height >> 8);
    jpeg[frame + 6] = std::uint8_t(height);
    jpeg[frame + 7] = std::uint8_t(width >> 8);
    jpeg[frame + 8] = std::uint8_t(width);
    return jpeg;
}

// The JPEG cut `kept` bytes into the data of its first scan.
inline std::vector<std::uint8_t> cutInsideScan(std::vector<std::uint8_t> jpeg, std::size_t kept)
{
    const std::size_t scan = segmentOffset(jpeg, {0xDA});
    jpeg.resize(scan + 2 + (std::size_t(jpeg[scan + 2]) << 8 | jpeg[scan + 3]) + kept);
    return jpeg;
}

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace veltora::test

namespace veltora::test {

// The JPEG with an APP1 Exif segment right after SOI whose IFD0 holds only
// the orientation tag (big-endian TIFF).
inline std::vector<std::uint8_t> withOrientation(const std::vector<std::uint8_t>& jpeg, int orientation)
{
    const std::vector<std::uint8_t> tiff = {'M', 'M', 0, 42, 0, 0, 0, 8,                             // header, IFD0 at 8
                                 0, 1,                                                    // one entry
                                 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, std::uint8_t(orientation), 0, 0, // SHORT 1
                                 0, 0, 0, 0};                                             // no IFD1
    const std::size_t length = 2 + 6 + tiff.size();
    std::vector<std::uint8_t> out = {0xFF, 0xD8, 0xFF, 0xE1, std::uint8_t(length >> 8), std::uint8_t(length),
                                     'E',  'x',  'i',  'f',  0,    0};
    out.reserve(out.size() + tiff.size() + jpeg.size());
    out.insert(out.end(), tiff.begin(), tiff.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

} // namespace veltora::test
