#pragma once
#include "records/Enterprise.h"
#include "records/FieldFailure.h"

namespace veltora::records {

// The enterprise editor's field checks, in their fixed order; each returns the
// first failure. The texts are those of the fields, already trimmed; a nature
// or business-type label without code is one that is not among the list items.

// Before the existence question: required fields, staff counts, branch, e-mail.
CheckResult checkEnterpriseFields(const Enterprise& e);
// After it: completeness, code length, region code, postal code.
CheckResult checkEnterpriseForWriting(const Enterprise& e);

} // namespace veltora::records
