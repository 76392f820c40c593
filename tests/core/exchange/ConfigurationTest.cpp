/*
 * Checks that the delivered configuration workbook, as read from a fresh test folder, mirrors the
 * survey schema table by table and column by column. It then writes edited copies of that
 * configuration with writeConfiguration and expects read to refuse each one with a message naming
 * the problem.
 */
#include "ExchangeFixture.h"
#include "db/Schema.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace veltora;
using exchange::ExchangeConfiguration;

TEST(ExchangeConfiguration, DeliveredWorkbookListsEverySurveyColumnWithItsKey)
{
    test::TestFolder folder;
    auto config = ExchangeConfiguration::read(exchange::configurationWorkbook(folder.dir()));
    // There is one configuration table per survey table, and the first one must be tz_qiye.
    ASSERT_EQ(config.tables.size(), db::surveyTables().size());
    EXPECT_EQ(config.tables.front().name, "tz_qiye");
    for (const auto& table : config.tables) {
        SCOPED_TRACE(table.name);
        ASSERT_TRUE(table.exchanged);
        const auto& survey = db::surveyTable(table.name);
        ASSERT_EQ(table.columns.size(), survey.columns.size());
        std::vector<std::string> keys;
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            const auto& c = table.columns[i];
            EXPECT_EQ(c.name, survey.columns[i].name);
            // sheetRow is a 1-based sheet row with the header in row 1, so column 0 sits in row 2
            // and column 5 in row 7.
            EXPECT_EQ(c.sheetRow, static_cast<int>(i) + 2);
            EXPECT_FALSE(c.caption.empty());
            EXPECT_TRUE(c.inSpreadsheet);
            if (c.key)
                keys.push_back(c.name);
        }
        // The key flags, collected in column order, must give exactly the schema's key columns in
        // the schema's order.
        EXPECT_EQ(keys, std::vector<std::string>(survey.key.begin(), survey.key.end()));
    }
    const auto& qiye = config.tables.front();
    auto typeOf = [&](const std::string& name) {
        for (const auto& c : qiye.columns)
            if (c.name == name)
                return c.type;
        // A name missing from tz_qiye throws out of the lambda, so the test fails instead of
        // comparing against a default type.
        throw std::out_of_range(name);
    };
    EXPECT_EQ(typeOf("tbsj"), exchange::ExchangeType::Date);
    EXPECT_EQ(typeOf("zdmj"), exchange::ExchangeType::Int);
    EXPECT_EQ(typeOf("gnsx_wljd"), exchange::ExchangeType::Int);
    EXPECT_EQ(typeOf("qyzzjgdm"), exchange::ExchangeType::String);
    // This relies on the table order and column order: the second table is tz_kudian, and its
    // eleventh column is qyjd.
    EXPECT_EQ(config.tables[1].columns[10].type, exchange::ExchangeType::Float) << "tz_kudian.qyjd";
}

TEST(ExchangeConfiguration, RefusesNamesOutsideTheFixedLists)
{
    test::TestFolder folder;
    const auto delivered = ExchangeConfiguration::read(exchange::configurationWorkbook(folder.dir()));
    struct Case {
        const char* name;
        void (*edit)(ExchangeConfiguration&);
        const char* says;
    };
    // Each case changes a single thing in the delivered configuration; `says` is a substring the
    // ConfigurationError message must contain.
    const Case cases[] = {
        {"unknown table", [](ExchangeConfiguration& c) { c.tables[2].name = "userinfo"; }, "userinfo"},
        {"unknown column", [](ExchangeConfiguration& c) { c.tables[1].columns[3].name = "kdbm; DROP TABLE x"; },
         "DROP TABLE"},
        {"sbbs is not merged", [](ExchangeConfiguration& c) { c.tables[0].columns[0].name = "sbbs"; }, "sbbs"},
        {"enterprises not first", [](ExchangeConfiguration& c) { std::swap(c.tables[0], c.tables[1]); }, "tz_qiye"},
        {"nothing exchanged",
         [](ExchangeConfiguration& c) {
             for (auto& t : c.tables)
                 t.exchanged = false;
         },
         "没有"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so one edit never carries over into the next case.
        auto edited = delivered;
        c.edit(edited);
        const fs::path file = dir.path() / "configuration.xlsx";
        // Every case rewrites the same file, so read only ever sees the current case's edit.
        test::writeConfiguration(edited, file);
        try {
            ExchangeConfiguration::read(file);
            // Reaching this line means read returned normally, which is a failure here.
            ADD_FAILURE() << "accepted";
        } catch (const exchange::ConfigurationError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}
