#pragma once
#include "db/Value.h"

#include <map>
#include <string>
#include <vector>

namespace veltora::db { class Database; }

namespace veltora::records {

// Indicator column → stored value, as the editors' indicator panels show them.
using IndicatorValues = std::map<std::string, db::Value>;

// The indicator columns of the panel shared by the enterprise and depot editors.
const std::vector<std::string>& panelIndicatorColumns();

// The panel's columns of one enterprise, or of one depot; empty when the row
// does not exist.
IndicatorValues loadEnterpriseIndicators(db::Database& db, const std::string& qyzzjgdm);
IndicatorValues loadDepotIndicators(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm);

// A typed indicator text as stored: "" is NULL, a whole number
// (text::parseWholeNumber) an integer, a decimal (text::parseDecimal) a real;
// anything else throws FieldValueError.
db::Value indicatorValue(const std::string& text);

} // namespace veltora::records
