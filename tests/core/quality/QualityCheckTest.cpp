#include "quality/QualityCheck.h"

#include "base/Failure.h"
#include "db/Database.h"
#include "geo/ProvinceOutlines.h"
#include "quality/FindingFiles.h"
#include "QualitySamples.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>


namespace veltora::quality {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNow = "2026-12-13 12:00:00";

const geo::ProvinceOutlines& outlines()
{
    static const auto o = geo::ProvinceOutlines::load(geo::outlinesFile(test::TestFolder::deliveredDir()));
    return o;
}

const std::vector<Rule>& deliveredRules()
{
    static const auto rules = loadRules(rulesFile(test::TestFolder::deliveredDir()));
    return rules;
}

std::vector<Finding> check(test::TestFolder& folder, const shell::SummaryScope& scope = {})
{
    return checkQuality(folder.db(), deliveredRules(), scope, {folder.dir(), &outlines(), kNow, {}});
}

// What a test compares: the rule and the way back to the record.
std::string located(const Finding& f)
{
    return f.ruleId() + " " + f.table() + " " + f.qyzzjgdm + "/" + f.kdbm + "/" + f.code + " " + std::string(f.column);
}

// In the order of the rules.
std::vector<std::string> located(const std::vector<Finding>& findings)
{
    std::vector<std::string> out;
    for (const Finding* f : inRuleOrder(findings))
        out.push_back(located(*f));
    return out;
}

TEST(QualityCheck, CleanSurveyHasNoFindings)
{
    test::TestFolder folder;
    test::fillCleanSurvey(folder);
    const auto findings = check(folder);
    EXPECT_EQ(located(findings), std::vector<std::string>{});
    for (const auto& f : findings)
        ADD_FAILURE() << f.message();
}

TEST(QualityCheck, EachPlantedFaultGivesItsFinding)
{
    test::TestFolder folder;
    test::fillCleanSurvey(folder);
    test::plantOneFaultPerRule(folder);

    const auto findings = check(folder);
    const std::vector<std::string> expected = {
        "required tz_qiye 41010500X// fddbr",
        "range tz_qiye 41010600X// qyyx",
        "range tz_cangfang 41010500X/001/002 jsnd",
        "total-mismatch tz_kudian 41010500X/001/ ygzcr",
        "no-position tz_youguan 41010500X/001/001 ygjd",
        "outside-province tz_cangfang 41010500X/001/003 cfjd",
        "photo-missing tz_cangfang 41010500X/001/001 cfzppath",
        "duplicate-enterprise tz_qiye 41010500X// qymc",
        "duplicate-enterprise tz_qiye 41010600X// qymc",
        "empty-depot tz_kudian 41010500X/002/ ",
        "empty-warehouse tz_cangfang 41010500X/001/004 ",
        "unknown-code tz_cangfang 41010500X/001/005 cflxbh",
    };
    EXPECT_EQ(located(findings), expected);
    for (const auto& f : findings)
        EXPECT_EQ(f.region, "410105") << located(f);
    EXPECT_TRUE(hasError(findings));
    ASSERT_EQ(findings.size(), expected.size());
    const auto ordered = inRuleOrder(findings);
    EXPECT_EQ(ordered[3]->message(), "库区油罐总罐容与所属油罐实际罐容之和不符：记录为 1，合计为 800");
    EXPECT_NE(ordered[5]->message().find("在河南界外 20 公里以上"), std::string::npos) << ordered[5]->message();

    // A scope of another county sees none of them; the county's own sees them all.
    EXPECT_TRUE(check(folder, {"县级汇总", "410106", "河南省", "郑州市", "中原区"}).empty());
    EXPECT_EQ(check(folder, {"县级汇总", "410105", "河南省", "郑州市", "金水区"}).size(), expected.size());
}

// The enterprises split among threads give the same findings in the same
// order as one thread: the duplicate names meet across the split.
TEST(QualityCheck, ThreadsSharingTheEnterprisesFindTheSame)
{
    test::TestFolder folder;
    test::fillCleanSurvey(folder);
    test::plantOneFaultPerRule(folder);
    auto inOrder = [&](unsigned parts) {
        std::vector<std::string> out;
        for (const Finding& f : checkQuality(folder.db(), deliveredRules(), {}, {folder.dir(), &outlines(), kNow, {}, parts}))
            out.push_back(located(f) + " " + f.detail);
        return out;
    };
    const auto one = inOrder(1);
    ASSERT_EQ(one.size(), 12u);
    for (unsigned parts : {2u, 3u})
        EXPECT_EQ(inOrder(parts), one) << parts << " parts";
}

// A run stopped from its progress (the window's cancel) while threads check
// the other ranges ends with what stopped it, asked no more, and its threads
// are gone before what they read (the sanitizer run holds that).
TEST(QualityCheck, StoppingTheRunEndsItWithWhatStoppedIt)
{
    test::TestFolder folder;
    folder.db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000)"
                     " INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) SELECT printf('%09d', i), '企业' || i, '410105' FROM n");
    struct Stopped {};
    int reports = 0;
    auto stopAtFirst = [&reports](double) {
        ++reports;
        throw Stopped{};
    };
    EXPECT_THROW(checkQuality(folder.db(), deliveredRules(), {}, {folder.dir(), &outlines(), kNow, stopAtFirst, 3}),
                 Stopped);
    EXPECT_EQ(reports, 1);
}

// Rows whose parent is not stored: each is a finding of its own table, named
// by its key; those whose enterprise is missing belong to no region and are
// seen only when the whole survey is checked.
TEST(QualityCheck, RowsWithoutTheirParentAreFound)
{
    test::TestFolder folder;
    test::fillCleanSurvey(folder);
    auto& db = folder.db();
    // A depot typed as "1" for "001": a warehouse and a tank under a depot that does not exist.
    db.exec("INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm, cfmc) VALUES ('41010500X', '1', '006', '6号仓')");
    db.exec("INSERT INTO tz_youguan (qyzzjgdm, kdbm, ygbm, ygmc) VALUES ('41010500X', '1', '002', '2号罐')");
    // Bays and cargo positions of warehouses that do not exist: before, between and after the stored ones.
    db.exec("INSERT INTO tz_aojian (qyzzjgdm, kdbm, cfbm, ajbh) VALUES ('41010500X', '000', '001', '001'),"
            " ('41010500X', '001', '0025', '001'), ('41010500X', '001', '009', '002')");
    db.exec("INSERT INTO tz_huowei (qyzzjgdm, kdbm, cfbm, ajbh, hwbh) VALUES ('41010500X', '001', '009', '', '01')");
    // A depot and a warehouse of an enterprise that is not stored, before and after the stored one.
    db.exec("INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc, xzqhdm) VALUES ('41010400X', '001', '无主库', '410104')");
    db.exec("INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm, cfmc) VALUES ('41010900X', '001', '001', '无主仓')");

    std::vector<std::string> orphans;
    for (const Finding& f : check(folder))
        if (f.ruleId() == "parent-missing")
            orphans.push_back(located(f) + " " + f.detail + " " + f.region);
    const std::vector<std::string> expected = {
        "parent-missing tz_kudian 41010400X/001/   410104",
        "parent-missing tz_aojian 41010500X/000/001  廒间编号 001 410105",
        "parent-missing tz_aojian 41010500X/001/0025  廒间编号 001 410105",
        "parent-missing tz_cangfang 41010500X/1/006   410105",
        "parent-missing tz_aojian 41010500X/001/009  廒间编号 002 410105",
        "parent-missing tz_huowei 41010500X/001/009  货位编号 01 410105",
        "parent-missing tz_youguan 41010500X/1/002   410105",
        "parent-missing tz_cangfang 41010900X/001/001   ",
    };
    EXPECT_EQ(orphans, expected);

    std::size_t inCounty = 0;
    for (const Finding& f : check(folder, {"县级汇总", "410105", "河南省", "郑州市", "金水区"}))
        inCounty += f.ruleId() == "parent-missing";
    EXPECT_EQ(inCounty, 6u);
}

// Checking one enterprise finds what the whole run finds for it, its same
// name included; put in place of its findings it gives the whole run again.
TEST(QualityCheck, OneEnterpriseCheckedAloneReplacesItsFindings)
{
    test::TestFolder folder;
    test::fillCleanSurvey(folder);
    test::plantOneFaultPerRule(folder);
    const auto texts = [](const std::vector<Finding>& findings) {
        std::vector<std::string> out;
        for (const Finding* f : inRuleOrder(findings))
            out.push_back(located(*f) + " " + f->detail);
        return out;
    };
    auto all = check(folder);
    std::vector<Finding> ofOne;
    for (const Finding& f : all)
        if (f.qyzzjgdm == "41010600X")
            ofOne.push_back(f);
    const auto alone = checkQuality(folder.db(), deliveredRules(), {},
                                    {folder.dir(), &outlines(), kNow, {}, 0, "41010600X"});
    EXPECT_EQ(texts(alone), texts(ofOne));

    folder.db().exec("UPDATE tz_qiye SET qyyx = 'office@example.cn' WHERE qyzzjgdm = '41010600X'");
    replaceFindingsOf(all, "41010600X",
                      checkQuality(folder.db(), deliveredRules(), {}, {folder.dir(), &outlines(), kNow, {}, 0, "41010600X"}));
    EXPECT_EQ(texts(all), texts(check(folder)));
}

// An organisation code stored with a lowercase check character would make a
// second enterprise beside the one in upper case.
TEST(QualityCheck, LowercaseCheckCharacterIsFound)
{
    test::TestFolder folder;
    records::saveEnterprise(folder.db(), test::validEnterprise("41010700x"));
    const auto findings = check(folder);
    ASSERT_EQ(located(findings), std::vector<std::string>{"range tz_qiye 41010700x// qyzzjgdm"});
    EXPECT_EQ(findings[0].severity(), Severity::Error);
    EXPECT_EQ(findings[0].message(), "企业信息维护不接受的值：组织机构代码中的字母（如校验码X）应为大写！");
}

TEST(QualityCheck, FindingsFileHasTheFixedHeaderAndOneLinePerFinding)
{
    test::TestFolder folder;
    const Rule rule{"total-mismatch", "合计与下级不符", "tz_kudian", Severity::Error, RuleKind::SumOfChildren,
                    {"ygzcr", "tz_youguan", "shjgr"}, "库区油罐总罐容与所属油罐实际罐容之和不符"};
    const Finding f{&rule, "41010500X", "002", "", "ygzcr", "记录为 1，合计为 800", "410105"};
    writeFindingsCsv({f}, folder.dir() / "findings.csv");
    EXPECT_EQ(test::bytesOf(folder.dir() / "findings.csv"),
              "\xEF\xBB\xBF"
              "规则,规则名称,级别,表,记录,企业代码,库区编码,仓房或油罐编码,字段,字段名称,说明\r\n"
              "total-mismatch,合计与下级不符,错误,tz_kudian,库区,41010500X,002,,ygzcr,油罐总罐容,"
              "库区油罐总罐容与所属油罐实际罐容之和不符：记录为 1，合计为 800\r\n");
}

TEST(QualityRules, RefusesRulesThatDoNotFitTheirKind)
{
    const char* header = "id,title,table,severity,kind,parameters,message\n"
                         "a,甲,tz_cangfang,错误,year,jsnd,x\n";
    const char* const lines[] = {
        "a,甲,tz_qiye,错误,year,jsnd,x",                       // tz_qiye has no jsnd
        "a,甲,tz_aojian,错误,year,ajbh,x",                     // bays have only their parent checked
        "a,甲,tz_cangfang,严重,year,jsnd,x",                   // unknown severity
        "a,甲,tz_cangfang,错误,guess,jsnd,x",                  // unknown kind
        "a,甲,tz_cangfang,错误,amount,sjcr,x",                 // no most
        "a,甲,tz_cangfang,错误,code-list,cflxbh;dm_none,x",    // not a code table
        "a,甲,tz_kudian,错误,sum-of-children,cfzcr;tz_aojian;ajbh,x",
        "a,甲,tz_cangfang,错误,year,jsnd; DROP TABLE tz_qiye,x",
        "a,甲,tz_cangfang,错误,year,jsnd",                     // six cells
        "a,乙,tz_youguan,错误,year,jsnd,x",                    // a second title for the id
        "a,,tz_youguan,错误,year,jsnd,x",                      // no title
        "a,甲,tz_qiye,错误,parent-stored,,x",                  // an enterprise has no parent
        "a,甲,tz_huowei,错误,parent-stored,hwbh,x",            // no parameters
    };
    for (const char* line : lines) {
        try {
            parseRules(std::string(header) + line + "\n", "rules.csv");
            ADD_FAILURE() << line;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.kind(), FailureKind::Corrupt) << line;
            EXPECT_NE(std::string(failure.what()).find("rules.csv 第 3 行"), std::string::npos) << failure.what();
        }
    }
    EXPECT_GE(deliveredRules().size(), 10u);
}

} // namespace
} // namespace veltora::quality
