#pragma once
#include "records/Depot.h"
#include "records/FieldFailure.h"

namespace veltora::records {

// What the depot editor's checks look at: the depot as typed (texts trimmed)
// and the names shown for the two images ("" when none is chosen or stored).
struct DepotEntry {
    Depot depot;
    std::string sketchName; // Edit4
    std::string photoName;  // Edit8
};

// Before the existence question: the fixed list of field checks. Each
// returns the first failure, or puts its failures into `out`.
CheckResult checkDepotFields(const DepotEntry& entry);
void checkDepotFields(const DepotEntry& entry, FieldFailures& out);
// After it: completeness, enterprise code length, region code.
CheckResult checkDepotForWriting(const Depot& depot);
void checkDepotForWriting(const Depot& depot, FieldFailures& out);

} // namespace veltora::records
