#pragma once
#include "db/Value.h"

#include <optional>
#include <string>
#include <vector>

namespace veltora::db { struct SurveyTable; }

namespace veltora::exchange {

struct ExchangeTable;

// The rules every value an archive brings in obeys, whether a database copy
// or a spreadsheet carried it: text holds no NUL byte and is no longer than
// its column's entry length in GBK bytes (255, a text column's most, where
// the entry length is open).
class MergedValueRules {
public:
    explicit MergedValueRules(const ExchangeTable& table);

    // The fault of the value of column `index` (configuration order), or nothing.
    std::optional<std::string> fault(std::size_t index, const db::Value& value) const;
    // The fault of a text of column `index` longer than its entry length.
    std::string overLength(std::size_t index) const;

private:
    const ExchangeTable& table_;
    std::vector<std::size_t> limits_;
};

struct ExchangeColumn;

// What a clerk sees for a column: its caption ("设计罐容"), its name when it has none.
const std::string& captionOf(const ExchangeColumn& column);

// A record's key by the captions: "组织机构代码=123456789，库区编号=001",
// from the key columns' values in configuration order (each cut at 40 bytes,
// an empty one left out).
std::string keyText(const ExchangeTable& table, const std::vector<std::string>& keyValues);

// Names a row of an archive's table in a message: "库区记录（组织机构代码=123456789，
// 库区编号=001）", from the key columns' values.
std::string describeRow(const ExchangeTable& table, const std::vector<std::string>& keyValues);

// What a record of the table is called: "库区" (the table's name when it is not a survey table).
std::string recordName(const ExchangeTable& table);

// The survey table one level up, whose key is the table's key without its
// last column (tz_cangfang and tz_youguan hang under tz_kudian); nothing for
// tz_qiye. An archive's row lands only under a parent that is stored then.
const db::SurveyTable* parentOf(const db::SurveyTable& table);

} // namespace veltora::exchange
