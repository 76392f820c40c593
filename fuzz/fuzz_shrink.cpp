// Feeds arbitrary bytes to the photo shrink as a chosen or archived photo.
// A Failure (refused, damaged) is the expected answer to a bad file; what
// comes out of a good one must itself be a JPEG of the promised size.
#include "base/Failure.h"
#include "photos/ShrinkPhoto.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace veltora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Small sides and a small pixel limit keep each run short; the code paths
    // (scaling, orientation, subsampling) are those of the stored sizes.
    const photos::PhotoSettings settings{96, 50, 2};
    std::vector<std::uint8_t> shrunk;
    try {
        shrunk = photos::shrinkJpeg({data, size}, settings);
    } catch (const Failure&) {
        return 0;
    }
    tjhandle decoder = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    const int rc = tjDecompressHeader3(decoder, shrunk.data(), static_cast<unsigned long>(shrunk.size()), &width,
                                       &height, &subsampling, &colorspace);
    tjDestroy(decoder);
    if (rc != 0 || std::max(width, height) != settings.imageWidth)
        std::abort();
    return 0;
}
