/*
 * Recompresses a JPEG so its longer side is the configured width. The headers are checked against
 * the width, quality and pixel limits before any pixel is decoded, and the EXIF orientation sets
 * the target size as seen. The codec then decodes straight into Y/Cb/Cr planes, using the DCT
 * scaling closest above the target. boxResample area-averages each plane to its 4:2:0 or gray size
 * in stored orientation, and applyOrientation turns it upright. The planes are encoded again, and
 * ShrinkPhoto wraps all this with file reading, messages naming the source and a whole-or-nothing
 * write.
 */
#include "photos/ShrinkPhoto.h"
#include "base/Failure.h"
#include "photos/ExifInfo.h"
#include "photos/FileData.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace veltora::photos {

namespace {

// Refuses scalings whose decoded pixels would not fit in memory comfortably
// (a small photo enlarged to a very large imageWidth).
constexpr std::int64_t kMaxDecodedPixels = 120'000'000;

// Owns one codec handle for a call: a null handle is refused at construction and copying is
// deleted, so tjDestroy runs exactly once per handle.
struct TjHandle {
    tjhandle handle;
    explicit TjHandle(tjhandle h) : handle(h)
    {
        if (!handle)
            throw Failure(FailureKind::Internal, "JPEG 编解码器无法启动", tjGetErrorStr2(nullptr));
    }
    ~TjHandle() { tjDestroy(handle); }
    TjHandle(const TjHandle&) = delete;
    TjHandle& operator=(const TjHandle&) = delete;
};

// One component of a picture (Y, Cb or Cr), rows without padding. The work is
// done on the planes as the codec holds them: no colour conversion or chroma
// upsampling on the way in, none on the way out.
struct Plane {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> samples;
};

// EXIF orientation 1 to 8, 1 when absent or unreadable.
int orientationOf(std::span<const std::uint8_t> jpeg)
{
    // Any ExifError, a missing tag, a non-integer value or one outside 1..8 falls back to 1, so
    // damaged EXIF data never stops the shrink.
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

// Orientations 5 to 8 include a transpose, so width and height trade places between stored and
// shown.
bool swapsSides(int orientation) { return orientation >= 5; }

PixelSize transposed(PixelSize s) { return {s.height, s.width}; }

// The smallest DCT scaling whose result still covers `target`, or the largest
// one when none does (enlarging).
tjscalingfactor chooseScaling(PixelSize stored, PixelSize target)
{
    // If the codec offers 3/8 and 1/4, a 4000×3000 stored picture with a 1024×768 target takes 3/8
    // (1500×1125), since 1/4 gives 1000×750, short of the target.
    int count = 0;
    tjscalingfactor* factors = tjGetScalingFactors(&count);
    tjscalingfactor best{1, 1};
    std::int64_t bestWidth = -1;
    tjscalingfactor largest{1, 1};
    for (int i = 0; i < count; ++i) {
        const auto& f = factors[i];
        int w = TJSCALED(stored.width, f), h = TJSCALED(stored.height, f);
        // Cross-multiplying compares num/denom without division; the largest factor is the
        // fallback when no factor reaches the target.
        if (f.num * largest.denom > largest.num * f.denom)
            largest = f;
        // Among qualifying factors only the width is compared, since every factor scales both
        // sides together.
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
    std::vector<int> offset;    // into weights
    std::vector<float> weights;
};

// Output i covers source interval [i·scale, (i+1)·scale) and each sample weighs overlap/scale, so
// one output's weights sum to 1. Source 5, target 2: scale 2.5, output 0 takes samples 0, 1, 2 at
// 0.4, 0.4, 0.2, and output 1 takes 2, 3, 4 at 0.2, 0.4, 0.4. When enlarging, one sample covers
// the whole interval with weight 1.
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
            // Rounding at the interval ends can give a zero overlap; such samples are skipped, and
            // first moves to the first sample that counts.
            if (share <= 0)
                continue;
            if (n == 0)
                taps.first.back() = j;
            taps.weights.push_back(static_cast<float>(share / scale));
            ++n;
        }
        taps.count.push_back(n);
    }
    return taps;
}

// Area-averaging resample of one plane: rows first, then columns.
Plane boxResample(const Plane& source, PixelSize target)
{
    // The horizontal pass fills a float buffer of source.height rows of target.width samples, so
    // the vertical pass also works on floats and rounding happens only once.
    Taps across = boxTaps(source.width, target.width);
    Taps down = boxTaps(source.height, target.height);
    const auto rowLength = static_cast<std::size_t>(target.width);
    std::vector<float> rows(rowLength * static_cast<std::size_t>(source.height));
    for (int y = 0; y < source.height; ++y) {
        const std::uint8_t* in = source.samples.data() + static_cast<std::size_t>(y) * source.width;
        float* out = rows.data() + static_cast<std::size_t>(y) * rowLength;
        for (int x = 0; x < target.width; ++x) {
            const float* w = across.weights.data() + across.offset[x];
            const std::uint8_t* p = in + across.first[x];
            float sum = 0;
            for (int k = 0; k < across.count[x]; ++k)
                sum += w[k] * p[k];
            out[x] = sum;
        }
    }
    Plane result{target.width, target.height, std::vector<std::uint8_t>(rowLength * target.height)};
    std::vector<float> sum(rowLength);
    for (int y = 0; y < target.height; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        const float* w = down.weights.data() + down.offset[y];
        for (int k = 0; k < down.count[y]; ++k) {
            const float* row = rows.data() + static_cast<std::size_t>(down.first[y] + k) * rowLength;
            for (std::size_t i = 0; i < rowLength; ++i)
                sum[i] += w[k] * row[i];
        }
        std::uint8_t* out = result.samples.data() + static_cast<std::size_t>(y) * rowLength;
        for (std::size_t i = 0; i < rowLength; ++i)
            out[i] = static_cast<std::uint8_t>(std::clamp(sum[i] + 0.5f, 0.0f, 255.0f));
    }
    return result;
}

// Turns a plane as stored into the plane as seen, per EXIF orientation.
Plane applyOrientation(Plane stored, int orientation)
{
    // Each shown pixel (u, v) reads the stored pixel it comes from: orientation 6 turns a 4×3
    // stored plane into 3×4, and shown (0,0) reads stored x=0, y=2, the bottom-left.
    if (orientation == 1)
        return stored;
    const int ws = stored.width, hs = stored.height;
    Plane shown;
    shown.width = swapsSides(orientation) ? hs : ws;
    shown.height = swapsSides(orientation) ? ws : hs;
    // A turn or mirror keeps the sample count; only width and height may trade.
    shown.samples.resize(stored.samples.size());
    for (int v = 0; v < shown.height; ++v) {
        std::uint8_t* to = shown.samples.data() + static_cast<std::size_t>(v) * shown.width;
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
            to[u] = stored.samples[static_cast<std::size_t>(y) * ws + x];
        }
    }
    return shown;
}

std::string codecReason(tjhandle handle) { return tjGetErrorStr2(handle); }

std::string sizeText(int width, int height) { return std::to_string(width) + "×" + std::to_string(height); }

} // namespace

// Upright 4000×3000 with imageWidth 1024 is landscape: height = nearbyint(3000·1024/4000) = 768.
// The product is taken in 64 bits, so side times width cannot overflow int.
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

bool hasJpegHeader(std::span<const std::uint8_t> jpeg)
{
    // A failed header read returns false, but a codec that cannot start throws Internal.
    TjHandle decoder(tjInitDecompress());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    return tjDecompressHeader3(decoder.handle, const_cast<unsigned char*>(jpeg.data()),
                               static_cast<unsigned long>(jpeg.size()), &width, &height, &subsampling,
                               &colorspace) == 0 &&
           width > 0 && height > 0;
}

std::vector<std::uint8_t> shrinkJpeg(std::span<const std::uint8_t> jpeg, const PhotoSettings& settings)
{
    const int imageWidth = settings.imageWidth;
    const int quality = settings.compressScale;
    // The settings are checked before any codec work, so a bad setting fails even for a valid
    // photo.
    if (imageWidth < 1 || imageWidth > 16384)
        throw Failure(FailureKind::Refused, "照片存储宽度须在 1 到 16384 像素之间（现为 " + std::to_string(imageWidth) + "）",
                      "imageWidth " + std::to_string(imageWidth));
    if (quality < 1 || quality > 100)
        throw Failure(FailureKind::Refused, "照片压缩质量须在 1 到 100 之间（现为 " + std::to_string(quality) + "）",
                      "compressScale " + std::to_string(quality));

    // Only the headers are read here: the declared size decides before any
    // pixel is decoded (a progressive picture holds all its coefficients in
    // memory, a few bytes per declared pixel, whatever the file's length).
    TjHandle decoder(tjInitDecompress());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    auto* data = const_cast<unsigned char*>(jpeg.data());
    auto size = static_cast<unsigned long>(jpeg.size());
    if (tjDecompressHeader3(decoder.handle, data, size, &width, &height, &subsampling, &colorspace) != 0)
        throw Failure(FailureKind::Corrupt, "不是可读的 JPEG 图片", codecReason(decoder.handle));
    if (width < 1 || height < 1)
        throw Failure(FailureKind::Corrupt, "图片没有像素", "declared " + sizeText(width, height));
    // A limit of 100 gives 100,000,000 pixels: 10000×10000 passes exactly and 12000×9000 is
    // refused. A negative setting becomes 0 and refuses every photo.
    const std::int64_t pixelLimit = static_cast<std::int64_t>(std::max(settings.imagePixelLimit, 0)) * 1'000'000;
    if (static_cast<std::int64_t>(width) * height > pixelLimit)
        throw Failure(FailureKind::Refused,
                      "图片为 " + sizeText(width, height) + " 像素，超过了 " +
                          std::to_string(settings.imagePixelLimit) + " 百万像素的上限，请缩小后再选择",
                      "declared " + sizeText(width, height) + ", pic_upload/imagePixelLimit " +
                          std::to_string(settings.imagePixelLimit));
    if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK)
        throw Failure(FailureKind::Refused, "图片是 CMYK 颜色，请以 RGB 颜色保存后再选择", "CMYK or YCCK JPEG");

    int orientation = orientationOf(jpeg);
    PixelSize stored{width, height};
    // The target is computed on the upright size and transposed back. A 3000×4000 stored photo
    // with orientation 6 is 4000×3000 upright, so target is 1024×768 and storedTarget 768×1024.
    PixelSize target = shrunkSize(swapsSides(orientation) ? transposed(stored) : stored, imageWidth);
    PixelSize storedTarget = swapsSides(orientation) ? transposed(target) : target;

    tjscalingfactor factor = chooseScaling(stored, storedTarget);
    PixelSize decoded{TJSCALED(width, factor), TJSCALED(height, factor)};
    // Checked after choosing the factor because an enlarging factor can decode to more pixels than
    // the file declares.
    if (static_cast<std::int64_t>(decoded.width) * decoded.height > kMaxDecodedPixels)
        throw Failure(FailureKind::Refused,
                      "图片为 " + sizeText(width, height) + " 像素，按存储宽度 " + std::to_string(imageWidth) +
                          " 像素缩放时过大",
                      "decoded " + sizeText(decoded.width, decoded.height));

    // Decode into the planes of the source's own subsampling, scaled by the DCT.
    const bool gray = subsampling == TJSAMP_GRAY;
    const int planeCount = gray ? 1 : 3;
    std::vector<Plane> source(planeCount);
    unsigned char* sourcePlanes[3] = {};
    for (int i = 0; i < planeCount; ++i) {
        // Plane sizes follow the source subsampling at the decoded size, so each plane's buffer
        // matches what the codec writes for it.
        source[i].width = tjPlaneWidth(i, decoded.width, subsampling);
        source[i].height = tjPlaneHeight(i, decoded.height, subsampling);
        // A size below 1 means the codec gave no usable plane size for this subsampling.
        if (source[i].width < 1 || source[i].height < 1)
            throw Failure(FailureKind::Refused, "图片的采样方式不受支持", "plane " + std::to_string(i) + " is empty");
        source[i].samples.resize(static_cast<std::size_t>(source[i].width) * source[i].height);
        sourcePlanes[i] = source[i].samples.data();
    }
    // A warning means damaged or missing data ("premature end of data", "corrupt
    // JPEG data"): the codec would fill the gap with grey, so it stops there and
    // the photo is refused. Pathological progressive scan counts stop as well.
    if (tjDecompressToYUVPlanes(decoder.handle, data, size, sourcePlanes, decoded.width, nullptr, decoded.height,
                                TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS)
        != 0)
        throw Failure(FailureKind::Corrupt, "图片数据不完整或已损坏", codecReason(decoder.handle));

    // Resample each plane to its size in the stored photo (4:2:0), then turn it upright.
    const int outputSampling = gray ? TJSAMP_GRAY : TJSAMP_420;
    std::vector<Plane> shown;
    const unsigned char* shownPlanes[3] = {};
    for (int i = 0; i < planeCount; ++i) {
        // Plane sizes come from the upright target with the output subsampling; storedPlane is
        // that plane before turning, so resampling then orienting ends at exactly this size.
        PixelSize plane{tjPlaneWidth(i, target.width, outputSampling), tjPlaneHeight(i, target.height, outputSampling)};
        PixelSize storedPlane = swapsSides(orientation) ? transposed(plane) : plane;
        shown.push_back(applyOrientation(boxResample(source[i], storedPlane), orientation));
        // Each decoded plane is released once resampled, so fewer source planes are held alongside
        // the results.
        source[i] = {};
    }
    for (int i = 0; i < planeCount; ++i)
        shownPlanes[i] = shown[i].samples.data();

    TjHandle encoder(tjInitCompress());
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    if (tjCompressFromYUVPlanes(encoder.handle, shownPlanes, target.width, nullptr, target.height, outputSampling, &out,
                                &outSize, quality, 0)
        != 0) {
        // The codec may have allocated an output buffer before failing, so it is freed before
        // throwing.
        tjFree(out);
        throw Failure(FailureKind::Internal, "照片无法压缩为 JPEG", codecReason(encoder.handle));
    }
    // The bytes are copied into a vector so the codec's buffer can be freed here and the caller
    // owns plain memory.
    std::vector<std::uint8_t> result(out, out + outSize);
    tjFree(out);
    return result;
}

void ShrinkPhoto(const std::filesystem::path& source, const std::filesystem::path& target,
                 const PhotoSettings& settings)
{
    // Read outside the try, so a PhotoError from reading reaches the caller without the added
    // wording.
    const auto bytes = readFileData(source);
    std::vector<std::uint8_t> shrunk;
    try {
        shrunk = shrinkJpeg(bytes, settings);
    } catch (const Failure& e) {
        // The kind is kept, so callers still tell Refused from Corrupt, and the source path is
        // added to both message and detail.
        throw Failure(e.kind(), "照片 " + source.string() + " 不能使用：" + e.what() + "！",
                      source.string() + ": " + e.detail());
    }
    // Written only after the whole shrink succeeded, so a refused or damaged photo leaves the
    // target as it was.
    writeFileData(target, shrunk);
}

} // namespace veltora::photos
