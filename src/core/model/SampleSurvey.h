#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace veltora::db { class Database; }
namespace veltora::geo { class ProvinceOutlines; }

namespace veltora::model {

enum class SampleScale { Small, Medium, National };

struct SampleCounts {
    std::int64_t enterprises = 0, depots = 0, warehouses = 0, bays = 0, positions = 0, tanks = 0;
};

// Fills the survey tables with a deterministic synthetic survey: enterprises
// spread over real counties, their depots, warehouses (each with bay "001"
// and position "01", some with more), tanks, codes from the code tables,
// plausible capacities, consistent totals and sbbs. The same seed gives the
// same data; different seeds (below 1000 apart) give different enterprise codes. `progress` receives the share done (0..1).
// With `outlines`, each depot lies inside its own province and its warehouses
// and tanks within a few hundred metres of it (their positions enciphered);
// without, depots lie anywhere in China's bounding box and the others have none.
SampleCounts generateSampleSurvey(db::Database& db, SampleScale scale, std::uint64_t seed,
                                  const std::function<void(double)>& progress = {},
                                  const geo::ProvinceOutlines* outlines = nullptr);

bool parseSampleScale(const std::string& text, SampleScale& scale);

} // namespace veltora::model
