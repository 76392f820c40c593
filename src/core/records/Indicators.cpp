/*
 * Reads and types the values of the indicator panel. The panel's columns are built once: the
 * enterprise columns summed from depots, plus synx. One select list serves both the enterprise row
 * and a depot row, and readPanel reads each column by its position in that list.
 */
#include "records/Indicators.h"
#include "db/Database.h"
#include "model/Totals.h"
#include "records/FieldText.h"
#include "text/Numbers.h"

namespace veltora::records {

namespace {

IndicatorValues readPanel(db::Statement& stmt)
{
    IndicatorValues values;
    // No row leaves the map empty, which is how a missing enterprise or depot shows.
    if (!stmt.step())
        return values;
    const auto& columns = panelIndicatorColumns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        values[columns[i]] = stmt.value(static_cast<int>(i));
    return values;
}

std::string selectList()
{
    std::string list;
    for (const auto& c : panelIndicatorColumns())
        list += (list.empty() ? "" : ", ") + c;
    return list;
}

} // namespace

const std::vector<std::string>& panelIndicatorColumns()
{
    // A function-local static is built on the first call, so every later call returns the same
    // vector and its positions match the select list.
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> c;
        for (auto name : model::enterpriseColumnsSummedFromDepots())
            c.emplace_back(name);
        c.emplace_back("synx");
        return c;
    }();
    return columns;
}

IndicatorValues loadEnterpriseIndicators(db::Database& db, const std::string& qyzzjgdm)
{
    auto stmt = db.prepare("SELECT " + selectList() + " FROM tz_qiye WHERE qyzzjgdm = ?");
    stmt.bind(1, qyzzjgdm);
    return readPanel(stmt);
}

IndicatorValues loadDepotIndicators(db::Database& db, const std::string& qyzzjgdm, const std::string& kdbm)
{
    auto stmt = db.prepare("SELECT " + selectList() + " FROM tz_kudian WHERE qyzzjgdm = ? AND kdbm = ?");
    stmt.bindAll(qyzzjgdm, kdbm);
    return readPanel(stmt);
}

db::Value indicatorValue(const std::string& text)
{
    if (text.empty())
        return {};
    // Whole numbers are tried first, so "12" is stored as an integer and "12.5" as a real.
    if (auto whole = text::parseWholeNumber(text))
        return *whole;
    if (auto decimal = text::parseDecimal(text))
        return *decimal;
    throw FieldValueError("指标值应为数字：" + text);
}

} // namespace veltora::records
