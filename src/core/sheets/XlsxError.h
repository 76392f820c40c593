#pragma once
#include "base/Failure.h"

namespace veltora::sheets {

// A workbook that cannot be read: Corrupt when it is not a sound .xlsx file,
// Refused when it holds more than its reader was allowed to take.
class XlsxError : public Failure {
public:
    using Failure::Failure;
};

} // namespace veltora::sheets
