#include "photos/ShrinkPhoto.h"
#include "photos/ExifInfo.h"
#include "photos/FileData.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace veltora::photos {

namespace {

constexpr int kChannels = 3;
// Refuses pictures whose decoded pixels would not fit in memory comfortably.
constexpr std::int64_t kMaxDecodedPixels = 120'000'000;

struct TjHandle {
    tjhandle handle;
    explicit TjHandle(tjhandle h) : handle(h)
    {
        if (!handle)
            throw PhotoError("the JPEG codec cannot start");
    }
    ~TjHandle() { tjDestroy(handle); }
    TjHandle(const TjHandle&) = delete;
    TjHandle& operator=(const TjHandle&) = delete;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // RGB rows, no padding
};

// EXIF orientation 1 to 8, 1 when absent or unreadable.
int orientationOf(std::span<const std::uint8_t> jpeg)
{
    try {
        TExifInfo reader;
        reader.readJpeg(jpeg);
        const TEntryItem* e = reader.entry(kTagOrientation, kIfd0);
        if (e && !e->values.empty())
            if (const auto* v = std::get_if<std::int64_t>(&e->values.front()); v && *v >= 1 && *v <= 8)
                return static_cast<int>(*v);
    } catch (const ExifError&) {
    }
    return 1;
}

bool swapsSides(int orientation) { return orientation >= 5; }

// The smallest DCT scaling whose result still covers `target`, or the largest
// one when none does (enlarging).
tjscalingfactor chooseScaling(PixelSize stored, PixelSize target)
{
    int count = 0;
    tjscalingfactor* factors = tjGetScalingFactors(&count);
    tjscalingfactor best{1, 1};
    std::int64_t bestWidth = -1;
    tjscalingfactor largest{1, 1};
    for (int i = 0; i < count; ++i) {
        const auto& f = factors[i];
        int w = TJSCALED(stored.width, f), h = TJSCALED(stored.height, f);
        if (f.num * largest.denom > largest.num * f.denom)
            largest = f;
        if (w >= target.width && h >= target.height && (bestWidth < 0 || w < bestWidth)) {
            best = f;
            bestWidth = w;
        }
    }
    return bestWidth < 0 ? largest : best;
}

// For each output index, the source indices it covers and their share of its area.
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<float> weights; // count[i] weights per output, packed
    std::vector<int> offset;
};

Taps boxTaps(int source, int target)
{
    Taps taps;
    double scale = static_cast<double>(source) / target;
    for (int i = 0; i < target; ++i) {
        double lo = i * scale, hi = (i + 1) * scale;
        int first = static_cast<int>(std::floor(lo));
        int last = std::min(source - 1, static_cast<int>(std::ceil(hi)) - 1);
        taps.first.push_back(first);
        taps.offset.push_back(static_cast<int>(taps.weights.size()));
        int n = 0;
        for (int j = first; j <= last; ++j) {
            double share = std::min(hi, j + 1.0) - std::max(lo, static_cast<double>(j));
            if (share <= 0)
                continue;
            taps.weights.push_back(static_cast<float>(share / scale));
            ++n;
        }
        taps.count.push_back(n);
    }
    return taps;
}

// Area-averaging resample, rows first, then columns.
Image boxResample(const Image& source, PixelSize target)
{
    Taps across = boxTaps(source.width, target.width);
    Taps down = boxTaps(source.height, target.height);
    const std::size_t rowFloats = static_cast<std::size_t>(target.width) * kChannels;
    std::vector<float> rows(rowFloats * static_cast<std::size_t>(source.height));
    for (int y = 0; y < source.height; ++y) {
        const std::uint8_t* in = source.pixels.data() + static_cast<std::size_t>(y) * source.width * kChannels;
        float* out = rows.data() + static_cast<std::size_t>(y) * rowFloats;
        for (int x = 0; x < target.width; ++x) {
            const float* w = across.weights.data() + across.offset[x];
            const std::uint8_t* p = in + static_cast<std::size_t>(across.first[x]) * kChannels;
            float r = 0, g = 0, b = 0;
            for (int k = 0; k < across.count[x]; ++k, p += kChannels) {
                r += w[k] * p[0];
                g += w[k] * p[1];
                b += w[k] * p[2];
            }
            out[x * kChannels] = r;
            out[x * kChannels + 1] = g;
            out[x * kChannels + 2] = b;
        }
    }
    Image result{target.width, target.height, std::vector<std::uint8_t>(rowFloats * target.height)};
    std::vector<float> sum(rowFloats);
    for (int y = 0; y < target.height; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        const float* w = down.weights.data() + down.offset[y];
        for (int k = 0; k < down.count[y]; ++k) {
            const float* row = rows.data() + static_cast<std::size_t>(down.first[y] + k) * rowFloats;
            for (std::size_t i = 0; i < rowFloats; ++i)
                sum[i] += w[k] * row[i];
        }
        std::uint8_t* out = result.pixels.data() + static_cast<std::size_t>(y) * rowFloats;
        for (std::size_t i = 0; i < rowFloats; ++i)
            out[i] = static_cast<std::uint8_t>(std::clamp(sum[i] + 0.5f, 0.0f, 255.0f));
    }
    return result;
}

// Turns a picture as stored into the picture as seen, per EXIF orientation.
Image applyOrientation(const Image& stored, int orientation)
{
    if (orientation == 1)
        return stored;
    const int ws = stored.width, hs = stored.height;
    Image shown;
    shown.width = swapsSides(orientation) ? hs : ws;
    shown.height = swapsSides(orientation) ? ws : hs;
    shown.pixels.resize(stored.pixels.size());
    for (int v = 0; v < shown.height; ++v) {
        for (int u = 0; u < shown.width; ++u) {
            int x = u, y = v;
            switch (orientation) {
            case 2: x = ws - 1 - u; y = v; break;
            case 3: x = ws - 1 - u; y = hs - 1 - v; break;
            case 4: x = u; y = hs - 1 - v; break;
            case 5: x = v; y = u; break;
            case 6: x = v; y = hs - 1 - u; break;
            case 7: x = ws - 1 - v; y = hs - 1 - u; break;
            case 8: x = ws - 1 - v; y = u; break;
            default: break;
            }
            const std::uint8_t* from = stored.pixels.data() + (static_cast<std::size_t>(y) * ws + x) * kChannels;
            std::uint8_t* to = shown.pixels.data() + (static_cast<std::size_t>(v) * shown.width + u) * kChannels;
            std::copy(from, from + kChannels, to);
        }
    }
    return shown;
}

std::string codecReason(tjhandle handle) { return tjGetErrorStr2(handle); }

} // namespace

PixelSize shrunkSize(PixelSize upright, int imageWidth)
{
    auto scaled = [imageWidth](int side, int longer) {
        std::int64_t product = static_cast<std::int64_t>(side) * imageWidth;
        double rounded = std::nearbyint(static_cast<double>(product) / longer); // ties to even
        return std::max(1, static_cast<int>(rounded));
    };
    if (upright.width > upright.height)
        return {imageWidth, scaled(upright.height, upright.width)};
    return {scaled(upright.width, upright.height), imageWidth};
}

std::vector<std::uint8_t> shrinkJpeg(std::span<const std::uint8_t> jpeg, int imageWidth, int quality)
{
    if (imageWidth < 1 || imageWidth > 16384)
        throw PhotoError("the stored photo width must be between 1 and 16384 pixels, not "
                         + std::to_string(imageWidth));
    if (quality < 1 || quality > 100)
        throw PhotoError("the JPEG quality must be between 1 and 100, not " + std::to_string(quality));

    TjHandle decoder(tjInitDecompress());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    auto* data = const_cast<unsigned char*>(jpeg.data());
    auto size = static_cast<unsigned long>(jpeg.size());
    if (tjDecompressHeader3(decoder.handle, data, size, &width, &height, &subsampling, &colorspace) != 0)
        throw PhotoError("not a readable JPEG picture (" + codecReason(decoder.handle) + ")");
    if (width < 1 || height < 1)
        throw PhotoError("the JPEG picture has no pixels");

    int orientation = orientationOf(jpeg);
    PixelSize stored{width, height};
    PixelSize upright = swapsSides(orientation) ? PixelSize{height, width} : stored;
    PixelSize target = shrunkSize(upright, imageWidth);
    PixelSize storedTarget = swapsSides(orientation) ? PixelSize{target.height, target.width} : target;

    tjscalingfactor factor = chooseScaling(stored, storedTarget);
    Image decoded{TJSCALED(width, factor), TJSCALED(height, factor), {}};
    if (static_cast<std::int64_t>(decoded.width) * decoded.height > kMaxDecodedPixels)
        throw PhotoError("the JPEG picture is too large (" + std::to_string(width) + " x " + std::to_string(height)
                         + " pixels)");
    decoded.pixels.resize(static_cast<std::size_t>(decoded.width) * decoded.height * kChannels);
    if (tjDecompress2(decoder.handle, data, size, decoded.pixels.data(), decoded.width, 0, decoded.height, TJPF_RGB, 0)
            != 0
        && tjGetErrorCode(decoder.handle) != TJERR_WARNING)
        throw PhotoError("the JPEG picture cannot be decoded (" + codecReason(decoder.handle) + ")");

    Image shown = applyOrientation(boxResample(decoded, storedTarget), orientation);

    TjHandle encoder(tjInitCompress());
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    if (tjCompress2(encoder.handle, shown.pixels.data(), shown.width, 0, shown.height, TJPF_RGB, &out, &outSize,
                    TJSAMP_420, quality, 0)
        != 0) {
        tjFree(out);
        throw PhotoError("the picture cannot be encoded as JPEG (" + codecReason(encoder.handle) + ")");
    }
    std::vector<std::uint8_t> result(out, out + outSize);
    tjFree(out);
    return result;
}

void ShrinkPhoto(const std::filesystem::path& source, const std::filesystem::path& target, int imageWidth,
                 int quality)
{
    std::vector<std::uint8_t> shrunk;
    try {
        shrunk = shrinkJpeg(readFileData(source), imageWidth, quality);
    } catch (const PhotoError& e) {
        throw PhotoError("cannot shrink the photo \"" + source.string() + "\": " + e.what());
    }
    writeFileData(target, shrunk);
}

} // namespace veltora::photos
