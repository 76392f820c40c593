#include "records/Indicators.h"
#include "db/Database.h"
#include "model/Totals.h"

#include <stdexcept>

namespace veltora::records {

namespace {

IndicatorValues readPanel(db::Statement& stmt)
{
    IndicatorValues values;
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

bool allDigits(const std::string& s, std::size_t from, std::size_t to)
{
    if (from >= to)
        return false;
    for (std::size_t i = from; i < to; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

} // namespace

const std::vector<std::string>& panelIndicatorColumns()
{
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
    std::size_t start = text[0] == '-' ? 1 : 0;
    auto point = text.find('.');
    if (point == std::string::npos) {
        if (!allDigits(text, start, text.size()))
            throw std::invalid_argument("not a number: " + text);
        return static_cast<std::int64_t>(std::stoll(text));
    }
    if (!allDigits(text, start, point) || !allDigits(text, point + 1, text.size()))
        throw std::invalid_argument("not a number: " + text);
    return std::stod(text);
}

} // namespace veltora::records
