/*
 * Fills the survey tables with a random sample of enterprises, each with depots, and each depot
 * with warehouses (with bays and goods positions) and tanks, and returns how many rows of each
 * were inserted. County, branch and code-table rows are read first, and every code and label
 * written is taken from them. All rows are then inserted in one transaction with synchronous
 * writes off, and totals and sbbs are rebuilt before the commit. Values come from a Generator
 * seeded by `seed`. Positions come from a separate Placer only when outlines are given; otherwise
 * depots get points in a fixed box and warehouses and tanks get null coordinates.
 */
#include "model/SampleSurvey.h"
#include "base/Failure.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "geo/ProvinceOutlines.h"
#include "records/CoordinateCipher.h"
#include "model/CodeLists.h"
#include "model/Sbbs.h"
#include "model/Totals.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

namespace veltora::model {

namespace {

// One county row: its code and the three names copied into every enterprise and depot placed
// there.
struct CountyRow {
    std::string code, province, city, name;
};

// One row of the 分公司 table; a central enterprise takes its branch from the rows whose company
// matches its own.
struct Branch {
    std::string company, branch;
};

// Holds the single random stream behind every value except positions, so the order of draws
// decides each generated value.
class Generator {
public:
    Generator(db::Database& db, std::uint64_t seed) : db_(db), rng_(seed) {}

    // Both bounds are inclusive: uniform(1, 11) can return 1 and 11.
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    // Returns an element, with every index equally likely.
    template <typename T> const T& pick(const std::vector<T>& v) { return v[uniform(0, int(v.size()) - 1)]; }

    db::Database& db_;
    std::mt19937_64 rng_;
};

// Places of the records, drawn from a generator of their own so that every
// other value of the sample stays what it is without them.
class Placer {
public:
    // Seeded with the sample's seed XORed with a fixed nonzero constant, so its stream differs
    // from the generator's stream for the same seed.
    Placer(const geo::ProvinceOutlines& outlines, std::uint64_t seed) : outlines_(outlines), rng_(seed ^ 0x9e3779b97f4a7c15) {}

    // A point inside the province of `region`; `otherwise` when the region names no province.
    geo::LonLat depot(const std::string& region, geo::LonLat otherwise)
    {
        // find goes by the first two digits, so a county code such as 410105 selects province
        // 410000.
        const geo::Province* province = outlines_.find(region);
        if (!province)
            return otherwise;
        const geo::Bounds& b = province->bounds;
        // Draws uniform points in the province's bounding box until one falls inside the outline.
        // After 100 misses the label centre is used, so the loop always ends.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const geo::LonLat p{between(b.minLon, b.maxLon), between(b.minLat, b.maxLat)};
            if (geo::contains(*province, p))
                return {std::round(p.lon * 1e6) / 1e6, std::round(p.lat * 1e6) / 1e6}; // six decimals, as typed
        }
        return province->centre;
    }

    // Enciphered longitude and latitude a few hundred metres from `depot`.
    std::pair<std::string, std::string> near(geo::LonLat depot, std::string_view lonKey, std::string_view latKey)
    {
        char lon[32], lat[32];
        // Each coordinate moves independently by up to 0.003 degrees, about 330 m in latitude. It
        // is written with six decimals and then enciphered with the column's own key.
        std::snprintf(lon, sizeof lon, "%.6f", depot.lon + between(-0.003, 0.003));
        std::snprintf(lat, sizeof lat, "%.6f", depot.lat + between(-0.003, 0.003));
        return {records::EncryptToHex(lon, lonKey), records::EncryptToHex(lat, latKey)};
    }

private:
    // Draws from [lo, hi) using the placer's own stream, never the generator's.
    double between(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

    const geo::ProvinceOutlines& outlines_;
    std::mt19937_64 rng_;
};

// Zero-pads to `width` digits: code(7, 3) is "007" and code(12, 5) is "00012"; longer values are
// not cut.
std::string code(int value, int width)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

// A random time in months 1 to 11, days 1 to 28 (which every month has), hours 8 to 18.
std::string timestamp(Generator& g)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "2026-%02d-%02d %02d:%02d:%02d", g.uniform(1, 11), g.uniform(1, 28),
                  g.uniform(8, 18), g.uniform(0, 59), g.uniform(0, 59));
    return buf;
}

// The enterprise count and the mean number of children per parent, which around() turns into
// counts.
struct Plan {
    int enterprises;
    double depotsPerEnterprise;
    double warehousesPerDepot;
    double tanksPerDepot;
};

// Wide enough for the national scale's enterprises; seed 1 keeps the first range.
int codeRangeOf(std::uint64_t seed) { return static_cast<int>((seed + 999) % 1000) * 80000; }

// All three scales share the same means and differ only in enterprise count; the throw is reached
// only for a value outside the three enumerators.
Plan planFor(SampleScale scale)
{
    switch (scale) {
    case SampleScale::Small:
        return {300, 2.5, 10, 2};
    case SampleScale::Medium:
        return {5000, 2.5, 10, 2};
    case SampleScale::National:
        return {60000, 2.5, 10, 2};
    }
    throw internalFailure("unknown scale");
}

// A count around `mean` (at least `minimum`): uniform on [minimum, 2*mean - minimum].
int around(Generator& g, double mean, int minimum)
{
    // Examples: mean 2.5 with minimum 1 gives 1 to 4; mean 10 with minimum 1 gives 1 to 19; mean 2
    // with minimum 0 gives 0 to 4. Each has the stated mean.
    return g.uniform(minimum, std::max(minimum, int(2 * mean) - minimum));
}

const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "周", "吴", "徐", "孙"};
const char* const kGiven[] = {"伟", "芳", "娜", "敏", "静", "强", "磊", "军", "洋", "勇", "艳", "杰"};

// Three characters: one of 12 surnames and two given characters drawn independently, giving 1,728
// combinations.
std::string person(Generator& g)
{
    return std::string(kSurnames[g.uniform(0, 11)]) + kGiven[g.uniform(0, 11)] + kGiven[g.uniform(0, 11)];
}

} // namespace

// For an unknown text it returns false and leaves `scale` unchanged.
bool parseSampleScale(const std::string& text, SampleScale& scale)
{
    if (text == "small")
        scale = SampleScale::Small;
    else if (text == "medium")
        scale = SampleScale::Medium;
    else if (text == "national")
        scale = SampleScale::National;
    else
        return false;
    return true;
}

SampleCounts generateSampleSurvey(db::Database& db, SampleScale scale, std::uint64_t seed,
                                  const std::function<void(double)>& progress, const geo::ProvinceOutlines* outlines)
{
    Generator g(db, seed);
    const Plan plan = planFor(scale);

    std::vector<CountyRow> counties;
    {
        // Ordered by code, so pick() indexes the same rows whenever the table is the same.
        auto s = db.prepare("SELECT 代码, 省, 市, 名称 FROM county ORDER BY 代码");
        while (s.step())
            counties.push_back({s.text(0), s.text(1), s.text(2), s.text(3)});
    }
    // Every enterprise needs a county, so an empty table stops the run before anything is written.
    if (counties.empty())
        throw internalFailure("the county table is empty");
    std::vector<Branch> branches;
    {
        // Ordered by ID for the same reason; an empty table only leaves fgs blank.
        auto s = db.prepare("SELECT 公司, 分公司 FROM 分公司 ORDER BY ID");
        while (s.step())
            branches.push_back({s.text(0), s.text(1)});
    }
    // Every code list is read before the transaction starts, so each code and label pair inserted
    // below comes from its table.
    const auto natures = codeList(db, "dm_qyxz");
    const auto businesses = codeList(db, "dm_jyywlx");
    const auto types = codeList(db, "dm_cflx");
    // Wall structures are drawn from this same list, while floors use their own filtered list.
    const auto roofs = roofAndWallStructures(db);
    const auto floors = floorStructures(db);
    const auto uses = codeList(db, "dm_cfsyqk");
    const auto states = codeList(db, "dm_cfzt");
    const auto mains = codeList(db, "dm_zyyw");
    const auto sizes = codeList(db, "dm_yggg");
    const auto tankUses = codeList(db, "dm_ygsyqk");
    const auto tankStates = codeList(db, "dm_ygzt");
    const std::vector<std::string> centralCompanies = {"中国储备粮管理总公司", "中粮集团有限责任公司",
                                                       "中国中纺集团公司",     "新疆生产建设兵团",
                                                       "黑龙江省农垦总局",     "其他央企"};

    // Synchronous writes stay off for the bulk insert and are set back to FULL only after the
    // commit.
    db.exec("PRAGMA synchronous=OFF");
    db::Transaction tx(db);

    // Each statement is prepared once and rebound for every row, so the placeholder count must
    // match its column list.
    auto insEnterprise = db.prepare(
        "INSERT INTO tz_qiye (qymc, qyzzjgdm, xzqhdm, sheng, shi, xian, yzbm, xxdz, qyxzbh, qyxzmc, jyywlxbh,"
        " jyywlxmc, lsgx, yqmc, fgs, gnsx_wljd, gnsx_zxlk, gnsx_qt, fddbr, lxdh, qyyx, tbr, shr, tbsj, xgsj,"
        " cyry, bgy, czlybgy, jhyy, czlyzljyy, bzzj_gj, bzzj_sheng, bzzj_shi, bzzj_xian, bzzj_fou, sjdw)"
        " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    auto insDepot = db.prepare(
        "INSERT INTO tz_kudian (kdmc, qyzzjgdm, kdbm, xzqhdm, sheng, shi, xian, yzbm, xxdz, qyjd, qywd, xgsj,"
        " tbr, shr, tbsj, remark, zdmj, tdxz_hb, tdxz_cr, tdxz_qt, kdmj, tdjz, ccssyz, kqh, tlzyx, yxcd, zymt,"
        " dp, hgsbsl, hgnl, synx, jsnl, js_tl, js_gl, js_sl, js_qt, fsnl, fs_tl, fs_gl, fs_sl, fs_qt, gwlqj,"
        " ywglxt_y, ccbgxt_y, zdhzyxt_y, ycjgxt_y, qtxt_y)"
        " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // cfjd and cfwd are columns 36 and 37. bindAll below fills only the first 35; these two are
    // bound separately because their values depend on whether a placer exists.
    auto insWarehouse = db.prepare(
        "INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm, cfmc, cflxbh, cflxmc, szbj, cfjgbh_wd, cfjgmc_wd,"
        " cfjgbh_qt, cfjgmc_qt, cfjgbh_dm, cfjgmc_dm, cfsyqkbh, cfsyqkmc, cfztbh, cfztmc, hlxz, jxtf, jsjcw,"
        " dwcl, qtcl, qtjs, remark, xgsj, jsnd, zyywbh, zyywmc, sjcr, shjcr, cncd, cnkd, ykgd, cnzj, zlxgd, cfjd, cfwd)"
        " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    auto insBay = db.prepare(
        "INSERT INTO tz_aojian (qyzzjgdm, kdbm, cfbm, ajbh, ajmc, xgsj) VALUES (?,?,?,?,?,?)");
    auto insPosition = db.prepare(
        "INSERT INTO tz_huowei (qyzzjgdm, kdbm, cfbm, ajbh, hwbh, hwmc, xgsj) VALUES (?,?,?,?,?,?,?)");
    auto insTank = db.prepare(
        "INSERT INTO tz_youguan (qyzzjgdm, kdbm, ygbm, ygmc, ygggbh, ygggmc, sjgr, shjgr, zj, zygd, zgd, jsnd,"
        " ygsyqkbh, ygsyqkmc, ygztbh, ygztmc, jrzz, cwzz, ywzz, qtzz, remark, xgsj, zyywbh, zyywmc, ygjd, ygwd)"
        " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");

    // Without outlines there is no placer, so depots keep their box positions and warehouses and
    // tanks store null coordinates.
    std::optional<Placer> placer;
    if (outlines)
        placer.emplace(*outlines, seed);
    SampleCounts counts;
    for (int e = 0; e < plan.enterprises; ++e) {
        // The organisation code starts at 10000000 plus codeRangeOf(seed): seed 1 gives 0, seed 2
        // gives 80000, and seed 1001 gives 0 again. Its ninth character cycles through 0 to 9 and
        // X by e % 11.
        const CountyRow& county = g.pick(counties);
        // Organisation codes: 8 digits and a check character, unique by
        // construction; each seed (modulo 1000) has a range of its own, so
        // samples of different seeds merge as different enterprises.
        const std::string org = code(10000000 + codeRangeOf(seed) + e, 8) + std::string(1, "0123456789X"[e % 11]);
        const auto& nature = g.pick(natures);
        const auto& business = g.pick(businesses);
        std::string lsgx = "地方企业", yqmc, fgs;
        // kind 0 to 24 (25%) makes a central enterprise with a company from the list, 95 to 99
        // (5%) makes 其他, and 25 to 94 stays 地方企业.
        const int kind = g.uniform(0, 99);
        if (kind < 25) {
            lsgx = "中央企业";
            yqmc = g.pick(centralCompanies);
            // The branch is drawn only from rows of the chosen company; if there are none, fgs
            // stays empty.
            std::vector<const Branch*> own;
            for (const auto& b : branches)
                if (b.company == yqmc)
                    own.push_back(&b);
            if (!own.empty())
                fgs = own[g.uniform(0, int(own.size()) - 1)]->branch;
        } else if (kind > 94) {
            lsgx = "其他";
        }
        // Four level flags. The fifth flag, bound last but one, is 1 only when all four are 0.
        const int gj = g.chance(0.2), sh = g.chance(0.3), shi = g.chance(0.2), xi = g.chance(0.2);
        // The value after the county name is the county code's first four digits plus "00", so
        // 410105 gives 410100.
        insEnterprise.bindAll(county.name + "粮食储备库" + code(e, 5), org, county.code, county.province,
                              county.city, county.name, county.code.substr(0, 4) + "00",
                              county.province + county.city + county.name + "粮库路" + std::to_string(g.uniform(1, 999)) + "号",
                              nature.code, nature.label, business.code, business.label, lsgx, yqmc, fgs,
                              int(g.chance(0.3)), int(g.chance(0.2)), int(g.chance(0.1)), person(g),
                              "0" + std::to_string(g.uniform(10, 99)) + "-" + std::to_string(g.uniform(1000000, 9999999)),
                              "lk" + std::to_string(e) + "@example.cn", person(g), person(g), timestamp(g),
                              timestamp(g), g.uniform(5, 400), g.uniform(1, 40), g.uniform(0, 20), g.uniform(1, 10),
                              g.uniform(0, 5), gj, sh, shi, xi, int(!(gj || sh || shi || xi)),
                              county.city + "粮食局");
        insEnterprise.run();
        ++counts.enterprises;

        // around(2.5, 1) draws 1 to 4 depots.
        const int depots = around(g, plan.depotsPerEnterprise, 1);
        for (int d = 1; d <= depots; ++d) {
            // Depot codes restart at 001 in each enterprise, so a depot is told apart by org
            // together with kdbm.
            const std::string kdbm = code(d, 3);
            // 80% of depots lie in the enterprise's own county and the rest in any county.
            const CountyRow& place = g.chance(0.8) ? county : g.pick(counties);
            const int hb = g.uniform(0, 50000), cr = g.uniform(0, 50000), tq = g.uniform(0, 5000);
            const int jt = g.uniform(0, 500), jg = g.uniform(0, 500), js = g.uniform(0, 200), jq = g.uniform(0, 50);
            const int ft = g.uniform(0, 500), fg = g.uniform(0, 500), fsl = g.uniform(0, 200), fq = g.uniform(0, 50);
            // The box spans longitudes 73.5 to 133.5 and latitudes 18.2 to 53.2 in steps of 0.0001
            // degrees. It is drawn even when the placer sets the position, so the generator's
            // draws, and every other value, stay the same with or without outlines.
            const double boxLon = 73.5 + g.uniform(0, 600000) / 10000.0, boxLat = 18.2 + g.uniform(0, 350000) / 10000.0;
            const geo::LonLat at = placer ? placer->depot(place.code, {boxLon, boxLat}) : geo::LonLat{boxLon, boxLat};
            const double lon = at.lon, lat = at.lat;
            // zdmj is bound as hb + cr + tq followed by those three parts, and the two capacity
            // groups do the same with jt to jq and ft to fq, so each total equals its parts.
            insDepot.bindAll(place.name + "第" + std::to_string(d) + "库区", org, kdbm, place.code, place.province,
                             place.city, place.name, place.code.substr(0, 4) + "00",
                             place.province + place.city + place.name, lon, lat, timestamp(g), person(g), person(g),
                             timestamp(g), "照片待补拍上传", hb + cr + tq, hb, cr, tq, g.uniform(0, 5000),
                             g.uniform(0, 3000), g.uniform(0, 8000), 1, g.uniform(0, 3000), g.uniform(0, 2000),
                             g.uniform(0, 3), g.uniform(0, 30000), g.uniform(0, 6), g.uniform(0, 600),
                             g.uniform(0, 30), jt + jg + js + jq, jt, jg, js, jq, ft + fg + fsl + fq, ft, fg, fsl, fq,
                             g.uniform(0, 10), int(g.chance(0.6)), int(g.chance(0.5)), int(g.chance(0.3)),
                             int(g.chance(0.4)), int(g.chance(0.1)));
            insDepot.run();
            ++counts.depots;

            // 1 to 19 warehouses per depot.
            const int warehouses = around(g, plan.warehousesPerDepot, 1);
            for (int w = 1; w <= warehouses; ++w) {
                const std::string cfbm = code(w, 3);
                const auto& type = g.pick(types);
                const auto& roof = g.pick(roofs);
                const auto& wall = g.pick(roofs);
                const auto& floor = g.pick(floors);
                const auto& use = g.pick(uses);
                const auto& state = g.pick(states);
                const auto& main = g.pick(mains);
                // With probability 1 in 51 the design value is 0; otherwise it is 500 to 60000.
                // The value after it is design less design / d, with d from 10 to 40: 20000 with d
                // = 20 gives 19000, and 0 stays 0.
                const int design = g.uniform(0, 50) == 0 ? 0 : g.uniform(500, 60000);
                insWarehouse.bindAll(org, kdbm, cfbm, std::to_string(w) + "号仓", type.code, type.label,
                                     int(g.chance(0.2)), roof.code, roof.label, wall.code, wall.label, floor.code,
                                     floor.label, use.code, use.label, state.code, state.label, int(g.chance(0.5)),
                                     int(g.chance(0.7)), int(g.chance(0.6)), int(g.chance(0.2)), int(g.chance(0.1)),
                                     int(g.chance(0.05)), "照片待补拍上传", timestamp(g), g.uniform(1950, 2025), main.code,
                                     main.label, design, design - design / g.uniform(10, 40),
                                     g.uniform(100, 600) / 10.0, g.uniform(100, 300) / 10.0,
                                     g.uniform(50, 150) / 10.0, g.uniform(0, 300) / 10.0, g.uniform(40, 120) / 10.0);
                // Drawn near the depot's own point `at` and enciphered with the warehouse keys, so
                // the two stay within a few hundred metres.
                if (placer) {
                    const auto [cfjd, cfwd] = placer->near(at, records::kWarehouseLongitudeKey,
                                                           records::kWarehouseLatitudeKey);
                    insWarehouse.bind(36, cfjd).bind(37, cfwd);
                } else {
                    insWarehouse.bind(36, nullptr).bind(37, nullptr);
                }
                insWarehouse.run();
                ++counts.warehouses;

                // 10% of warehouses get 2 or 3 bays and the rest get 1.
                const int bays = g.chance(0.1) ? g.uniform(2, 3) : 1;
                for (int b = 1; b <= bays; ++b) {
                    const std::string ajbh = code(b, 3);
                    insBay.bindAll(org, kdbm, cfbm, ajbh, std::to_string(b) + "号廒间", timestamp(g)).run();
                    ++counts.bays;
                    // A single bay gets 2 positions. With several bays the first gets 1 and each
                    // later one gets 1 or 2, so every warehouse has at least 2 positions.
                    const int positions = b == 1 ? (bays == 1 ? 2 : 1) : g.uniform(1, 2);
                    for (int p = 1; p <= positions; ++p) {
                        insPosition.bindAll(org, kdbm, cfbm, ajbh, code(p, 2), std::to_string(p) + "号货位",
                                            timestamp(g))
                            .run();
                        ++counts.positions;
                    }
                }
            }

            // Minimum 0, so a depot may have no tanks.
            const int tanks = around(g, plan.tanksPerDepot, 0);
            for (int t = 1; t <= tanks; ++t) {
                const auto& size = g.pick(sizes);
                const auto& use = g.pick(tankUses);
                const auto& state = g.pick(tankStates);
                const auto& main = g.pick(mains);
                const int design = g.uniform(100, 20000);
                insTank.bindAll(org, kdbm, code(t, 3), std::to_string(t) + "号罐", size.code, size.label, design,
                                design - design / g.uniform(10, 40), g.uniform(50, 300) / 10.0,
                                g.uniform(50, 200) / 10.0, g.uniform(60, 250) / 10.0, g.uniform(1970, 2025),
                                use.code, use.label, state.code, state.label, int(g.chance(0.5)), int(g.chance(0.5)),
                                int(g.chance(0.6)), int(g.chance(0.1)), "照片待补拍上传", timestamp(g), main.code,
                                main.label);
                // Tanks use their own key pair but the same depot point.
                if (placer) {
                    const auto [ygjd, ygwd] = placer->near(at, records::kTankLongitudeKey, records::kTankLatitudeKey);
                    insTank.bind(25, ygjd).bind(26, ygwd);
                } else {
                    insTank.bind(25, nullptr).bind(26, nullptr);
                }
                insTank.run();
                ++counts.tanks;
            }
        }
        // Progress reaches 0.9 across the enterprises and is reported every 1000: e = 3000 of 5000
        // gives 0.54. The rest covers the rebuilds, and 1.0 follows the commit. The small scale
        // reports only at e = 0.
        if (progress && e % 1000 == 0)
            progress(0.9 * e / plan.enterprises);
    }
    // Totals and sbbs are rebuilt inside the same transaction, so they commit together with the
    // rows they summarise.
    recomputeAllTotals(db);
    refreshSbbs(db);
    tx.commit();
    db.exec("PRAGMA synchronous=FULL");
    if (progress)
        progress(1.0);
    return counts;
}

} // namespace veltora::model
