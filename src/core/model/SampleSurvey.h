#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace veltora::db { class Database; }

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
SampleCounts generateSampleSurvey(db::Database& db, SampleScale scale, std::uint64_t seed,
                                  const std::function<void(double)>& progress = {});

bool parseSampleScale(const std::string& text, SampleScale& scale);

} // namespace veltora::model
