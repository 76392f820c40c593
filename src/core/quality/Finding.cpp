/*
 * Looks up a finding's record and column captions in the survey schema, falling back to the
 * column's own name.
 */
#include "quality/Finding.h"
#include "db/Schema.h"

namespace veltora::quality {

std::string_view Finding::recordCaption() const { return db::surveyTable(table()).recordName; }

std::string_view Finding::columnCaption() const
{
    const auto* c = db::surveyTable(table()).column(column);
    return c && !c->caption.empty() ? c->caption : column;
}

} // namespace veltora::quality
