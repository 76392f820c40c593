/*
 * Holds the checks and wording shared by every value an archive brings in. MergedValueRules keeps
 * one byte limit per configured column, in the table's column order, and reports a value's fault,
 * while the free functions name columns, keys, rows and a table's parent in messages.
 */
#include "exchange/MergedValues.h"
#include "db/Schema.h"
#include "exchange/ExchangeConfiguration.h"
#include "text/Gbk.h"


namespace veltora::exchange {

namespace {

constexpr std::size_t kOpenTextLength = 255;

} // namespace

MergedValueRules::MergedValueRules(const ExchangeTable& table) : table_(table)
{
    for (const auto& column : table.columns) {
        const db::Column* survey = table.survey ? table.survey->column(column.name) : nullptr;
        // Columns with no survey definition or no entry length fall back to 255.
        limits_.push_back(survey && survey->maxLength > 0 ? static_cast<std::size_t>(survey->maxLength)
                                                          : kOpenTextLength);
    }
}

std::optional<std::string> MergedValueRules::fault(std::size_t index, const db::Value& value) const
{
    // Numbers, dates and nulls pass unchecked; only text can fault.
    const auto* text = std::get_if<std::string>(&value);
    if (!text)
        return std::nullopt;
    const auto& name = captionOf(table_.columns[index]);
    if (text->find('\0') != std::string::npos)
        return name + " 含有空字符";
    // A character takes at most twice its UTF-8 bytes in the count, so only
    // texts longer than half the limit need counting.
    const std::size_t limit = limits_[index];
    // With a limit of 20, a 9-byte text gives 18 and is never counted; a 12-byte one gives 24 and
    // is counted in GBK bytes.
    if (text->size() * 2 > limit && text::gbkByteLength(*text) > limit)
        return overLength(index);
    return std::nullopt;
}

std::string MergedValueRules::overLength(std::size_t index) const
{
    return captionOf(table_.columns[index]) + " 超过 " + std::to_string(limits_[index]) + " 个字节";
}

const std::string& captionOf(const ExchangeColumn& column)
{
    return column.caption.empty() ? column.name : column.caption;
}

std::string keyText(const ExchangeTable& table, const std::vector<std::string>& keyValues)
{
    std::string keys;
    std::size_t k = 0;
    for (const auto& column : table.columns) {
        // keyValues holds only the key columns' values, taken in configuration order; key columns
        // beyond its end are skipped.
        if (!column.key || k >= keyValues.size())
            continue;
        const std::string& value = keyValues[k++];
        if (!value.empty())
            keys += (keys.empty() ? "" : "，") + captionOf(column) + "=" + value.substr(0, 40);
    }
    return keys;
}

std::string recordName(const ExchangeTable& table)
{
    return table.survey ? std::string(table.survey->recordName) : table.name;
}

std::string describeRow(const ExchangeTable& table, const std::vector<std::string>& keyValues)
{
    const std::string key = keyText(table, keyValues);
    return recordName(table) + "记录" + (key.empty() ? "" : "（" + key + "）");
}

const db::SurveyTable* parentOf(const db::SurveyTable& table)
{
    if (table.key.size() < 2)
        return nullptr;
    // For a key of three columns, the candidate must have exactly the first two, in the same
    // order.
    const std::vector<std::string_view> key(table.key.begin(), table.key.end() - 1);
    for (const auto& candidate : db::surveyTables())
        if (candidate.key == key)
            return &candidate;
    return nullptr;
}

} // namespace veltora::exchange
