// Feeds arbitrary bytes to the program as its province outlines file, and
// asks what the map and the data checks ask: a province by region code and by
// position, and how far outside it a position lies. Failure (Corrupt) is the
// expected answer to a file that is not such a collection.
#include "FuzzSupport.h"
#include "geo/ProvinceOutlines.h"

#include <cstddef>
#include <cstdint>

using namespace veltora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = fuzz::scratchFile("provinces.geojson", fuzz::textOf(data, size));
    geo::ProvinceOutlines outlines;
    try {
        outlines = geo::ProvinceOutlines::load(file);
    } catch (const Failure&) {
        return 0;
    }
    const geo::LonLat places[] = {{116.4, 39.9}, {113.6, 34.7}, {87.6, 43.8}, {0, 0}, {-180, 90}};
    for (const auto& province : outlines.provinces()) {
        outlines.find(province.code);
        for (const auto& p : places) {
            geo::liesOutside(province, p);
            outlines.provinceAt(p);
        }
        outlines.provinceAt(province.centre);
    }
    outlines.find("410000");
    return 0;
}
