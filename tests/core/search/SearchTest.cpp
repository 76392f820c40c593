/*
 * Tests the search layer: reading the catalogue of searchable columns from the workbook sheet
 * named after a table, building a condition that must alternate terms and joiners, and turning it
 * into an SQL WHERE clause with bound values. Catalogues come from the delivered searchConfig.xlsx
 * or from workbooks written in a temporary folder. The generated clause runs against tz_qiye rows
 * inserted into a test database, so each case compares real query results.
 */
#include "base/Failure.h"
#include "../documents/SurveyRows.h"
#include "search/SearchCondition.h"
#include "sheets/XlsxWriter.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace veltora;
using search::Comparison;
using search::Joiner;

namespace {

search::SearchCatalogue deliveredCatalogue(const std::string& table)
{
    // The catalogue is the sheet named by table in the delivered template workbook.
    return search::readSearchCatalogue(test::TestFolder::deliveredDir() / "template" / "searchConfig.xlsx", table);
}

search::SearchTerm term(const search::SearchCatalogue& catalogue, const std::string& column, const std::string& value,
                        Comparison comparison = Comparison::Equal)
{
    // Throws on an unknown column, so a mistyped name in a test fails at once instead of
    // dereferencing null.
    const auto* item = catalogue.find(column);
    if (!item)
        throw std::invalid_argument("not in the catalogue: " + column);
    return {*item, comparison, value};
}

// The organisation codes the condition selects from tz_qiye.
std::vector<std::string> matching(db::Database& db, const search::SearchCondition& condition,
                                  const search::SearchCatalogue& catalogue)
{
    // Values are bound at 1-based positions in the order toSql lists them, and ORDER BY makes the
    // code list comparable with the expected vectors.
    const auto where = search::toSql(condition, catalogue);
    auto query = db.prepare("SELECT qyzzjgdm FROM tz_qiye WHERE " + where.sql + " ORDER BY qyzzjgdm");
    for (std::size_t i = 0; i < where.values.size(); ++i)
        query.bind(static_cast<int>(i) + 1, where.values[i]);
    std::vector<std::string> codes;
    while (query.step())
        codes.push_back(query.text(0));
    return codes;
}

void addEnterprise(db::Database& db, const std::string& code, const std::string& name, std::int64_t capacity)
{
    test::insertRow(db, "tz_qiye", {{"qyzzjgdm", code}, {"qymc", name}, {"cfzcr", capacity}});
}

} // namespace

TEST(SearchCatalogue, DeliveredWorkbookOffersBothTablesWithKinds)
{
    const auto enterprises = deliveredCatalogue("tz_qiye");
    ASSERT_FALSE(enterprises.items.empty());
    EXPECT_EQ(enterprises.items.front().label, "企业名称");
    // Text columns such as qymc and kdbm are not numeric, while cfzcr and qyjd are.
    EXPECT_FALSE(enterprises.find("qymc")->numeric());
    EXPECT_TRUE(enterprises.find("cfzcr")->numeric());
    const auto depots = deliveredCatalogue("tz_kudian");
    ASSERT_NE(depots.find("qyjd"), nullptr);
    EXPECT_TRUE(depots.find("qyjd")->numeric());
    EXPECT_FALSE(depots.find("kdbm")->numeric());
    // A table with no usable sheet, here tz_cangfang, and a missing workbook both give an empty
    // catalogue rather than throwing.
    EXPECT_TRUE(deliveredCatalogue("tz_cangfang").items.empty());
    EXPECT_TRUE(search::readSearchCatalogue("no-such.xlsx", "tz_qiye").items.empty());
}

TEST(SearchCatalogue, ReadingStopsAtTheFirstUnusableRow)
{
    test::TempDir dir;
    const fs::path file = dir.path() / "searchConfig.xlsx";
    {
        sheets::XlsxWriter writer(file);
        const int sheet = writer.addSheet("tz_qiye");
        const char* rows[][3] = {{"qymc", "企业名称", "0"},
                                 {"cfzcr", "仓容", "1"},
                                 {"qymc) OR (1=1", "坏列", "0"}, // not a column of the table
                                 {"xxdz", "地址", "0"}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                writer.writeText(sheet, r, c, rows[r][c]);
        const int other = writer.addSheet("tz_kudian");
        writer.writeText(other, 0, 0, "kdmc");
        writer.writeText(other, 0, 1, "库区名称");
        writer.writeText(other, 0, 2, "文本");
        writer.close();
    }
    // Reading stops at the third row, whose column is not in the table, so the fourth row (xxdz)
    // is never reached. The tz_kudian sheet stops on its first row, whose kind cell holds "文本"
    // instead of a digit, leaving nothing.
    const auto catalogue = search::readSearchCatalogue(file, "tz_qiye");
    ASSERT_EQ(catalogue.items.size(), 2u);
    EXPECT_EQ(catalogue.items[1].column, "cfzcr");
    EXPECT_EQ(catalogue.items[1].kind, 1);
    EXPECT_TRUE(search::readSearchCatalogue(file, "tz_kudian").items.empty());
}

TEST(SearchCondition, ComparisonsAndJoinersAlternate)
{
    const auto catalogue = deliveredCatalogue("tz_qiye");
    search::SearchCondition condition;
    // An empty condition expects a term, so a leading joiner throws. After a term, another term
    // throws until a joiner comes.
    EXPECT_TRUE(condition.expectsTerm());
    EXPECT_THROW(condition.add(Joiner::And), Failure);
    condition.add(term(catalogue, "qymc", "粮"));
    EXPECT_TRUE(condition.complete());
    EXPECT_THROW(condition.add(term(catalogue, "qymc", "库")), Failure);
    condition.add(Joiner::And);
    EXPECT_FALSE(condition.complete());
    // A condition ending in a joiner is incomplete, and toSql refuses it with ConditionError.
    EXPECT_THROW(search::toSql(condition, catalogue), search::ConditionError);
    condition.add(term(catalogue, "cfzcr", "5000", Comparison::GreaterEqual));
    // text() shows a text term as like "%value%" and a numeric term with its operator; the
    // expected string is compared exactly, double space included.
    EXPECT_EQ(condition.text(), "qymc like \"%粮%\"  and cfzcr >= 5000 ");
}

TEST(SearchCondition, ValuesAreBoundAndTextMatchesLiterally)
{
    test::TestFolder folder;
    auto& db = folder.db();
    // Row 2's name holds double quotes as well as 粮, and row 3's holds a percent sign. The
    // capacities 8000, 100, 3000 and 6000 decide the numeric cases.
    addEnterprise(db, "000000001", "中心粮库", 8000);
    addEnterprise(db, "000000002", "粮\" or \"1\"=\"1", 100);
    addEnterprise(db, "000000003", "百分之100%库", 3000);
    addEnterprise(db, "000000004", "油脂公司", 6000);
    const auto catalogue = deliveredCatalogue("tz_qiye");

    struct Case {
        std::vector<std::variant<search::SearchTerm, Joiner>> parts;
        std::vector<std::string> expected;
    } cases[] = {
        {{term(catalogue, "qymc", "粮")}, {"000000001", "000000002"}},
        {{term(catalogue, "qymc", "粮\" or \"1\"=\"1")}, {"000000002"}},
        {{term(catalogue, "qymc", "' OR 1=1 --")}, {}},
        {{term(catalogue, "qymc", "100%")}, {"000000003"}},
        {{term(catalogue, "qymc", "_")}, {}},
        {{term(catalogue, "qymc", "粮"), Joiner::And, term(catalogue, "cfzcr", "5000", Comparison::GreaterEqual)},
         {"000000001"}},
        {{term(catalogue, "qymc", "粮"), Joiner::Or, term(catalogue, "cfzcr", "5000.5", Comparison::Greater)},
         {"000000001", "000000002", "000000004"}},
        {{term(catalogue, "cfzcr", "3000", Comparison::LessEqual)}, {"000000002", "000000003"}},
        {{term(catalogue, "cfzcr", "3000", Comparison::Less)}, {"000000002"}},
        {{term(catalogue, "cfzcr", "6000")}, {"000000004"}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh condition, and std::visit picks the add overload for a term or a
        // joiner.
        search::SearchCondition condition;
        for (const auto& part : c.parts)
            std::visit([&condition](const auto& p) { condition.add(p); }, part);
        EXPECT_EQ(matching(db, condition, catalogue), c.expected) << condition.text();
    }
}

TEST(SearchCondition, RefusesColumnsOutsideTheCatalogueAndNonNumbers)
{
    const auto catalogue = deliveredCatalogue("tz_qiye");
    search::SearchCondition foreign;
    // add accepts a term whose item is not in the catalogue; only toSql checks it against the
    // catalogue and throws.
    foreign.add(search::SearchTerm{{"口令", "passwd", 0}, Comparison::Equal, "x"});
    EXPECT_THROW(search::toSql(foreign, catalogue), search::ConditionError);
    search::SearchCondition word;
    // A numeric column refuses a value that is not a number.
    word.add(term(catalogue, "cfzcr", "1 OR 1=1"));
    EXPECT_THROW(search::toSql(word, catalogue), search::ConditionError);
    // A numeric value is digits with at most one decimal point. A sign, an exponent, a trailing
    // space, a lone point and empty text are all rejected.
    for (const char* value : {"12.34", "5000", "0.5"})
        EXPECT_TRUE(search::isNumericValue(value)) << value;
    for (const char* value : {"", ".", "1.2.3", "-1", "1e5", "12 "})
        EXPECT_FALSE(search::isNumericValue(value)) << value;
}
