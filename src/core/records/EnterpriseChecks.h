#pragma once
#include "records/Enterprise.h"
#include "records/FieldFailure.h"

namespace veltora::records {

// The enterprise editor's field checks, in their fixed order; each returns the
// first failure, or puts its failures into `out`. The texts are those of the fields, already trimmed; a nature
// or business-type label without code is one that is not among the list items.

// Before the existence question: required fields, staff counts, branch, e-mail.
CheckResult checkEnterpriseFields(const Enterprise& e);
void checkEnterpriseFields(const Enterprise& e, FieldFailures& out);
// After it: completeness, code length, region code, postal code.
CheckResult checkEnterpriseForWriting(const Enterprise& e);
void checkEnterpriseForWriting(const Enterprise& e, FieldFailures& out);

} // namespace veltora::records
