#pragma once
#include "records/FieldFailure.h"

#include <string>

namespace veltora::records {

// The year of construction rule shared by warehouses and tanks.
bool isValidConstructionYear(const std::string& trimmedYear);

// The photo, remark and position checks of a warehouse or tank editor, in
// their fixed order: a missing photo or a photo without position needs a
// reason of five Chinese characters or more in the remark, and a position is
// typed with six decimals. `noun` ("仓房", "油罐") names the record in the
// messages.
void checkPhotoRemarkAndPosition(const char* noun, const std::string& photoName, const std::string& remark,
                                 const std::string& jd, const std::string& wd, FieldFailures& out);

} // namespace veltora::records
