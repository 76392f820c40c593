/*
 * Checks the survey database against a list of rules and returns one finding per broken rule and
 * record. A Checker walks six key-ordered table scans in step, one enterprise at a time, so an
 * enterprise's depots, warehouses, tanks, bays and cargo positions are met right after it. Child
 * rows whose parent is not stored surface as orphans. Row rules run as each row passes, while sums
 * of children and missing-child rules wait until the enterprise's children are through.
 * checkQuality splits the enterprise codes into ranges and runs one Checker per range, each on its
 * own connection, then joins the findings in range order and appends the same-name findings last,
 * which replaceFindingsOf relies on.
 */
#include "quality/QualityCheck.h"
#include "base/ParallelFor.h"
#include "db/Database.h"
#include "db/SqlText.h"
#include "geo/ProvinceOutlines.h"
#include "geo/StoredPosition.h"
#include "model/CodeLists.h"
#include "quality/TableScan.h"
#include "records/Columns.h"
#include "records/CoordinateCipher.h"
#include "records/DepotChecks.h"
#include "records/EditorControls.h"
#include "records/EnterpriseChecks.h"
#include "records/TankStore.h"
#include "records/WarehouseStore.h"
#include "reports/SummaryLevel.h"
#include "shell/ProgramFolder.h"
#include "text/Numbers.h"
#include "text/Trim.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace veltora::quality {

namespace {

namespace fs = std::filesystem;

// The columns a load of the table's editor reads.
std::string storedColumns(const std::string& table)
{
    // Any table other than the three named ones, bays and cargo positions included, gets the tank
    // columns.
    if (table == "tz_qiye")
        return records::storedEnterpriseColumns().selectList();
    if (table == "tz_kudian")
        return records::storedDepotColumns().selectList();
    if (table == "tz_cangfang")
        return records::storedWarehouseColumns().selectList();
    return records::storedTankColumns().selectList();
}

// A rule with the SELECT positions of what it reads.
struct Applied {
    const Rule* rule = nullptr;
    std::size_t order = 0; // position in the rules file
    int column = -1;       // its column in the record's statement
    // For a SumOfChildren rule, more holds the child column's position in the child table's scan,
    // not in this rule's own scan.
    std::vector<int> more; // photo columns
    // The upper bound of an Amount rule, parsed from its second parameter.
    std::optional<double> most;
    // The allowed codes of a CodeList rule, read once while planning; the transparent comparator
    // lets a string_view be looked up without copying it.
    std::set<std::string, std::less<>> codes;
};

// Where a record stands in its hierarchy while its rows pass.
struct RecordKey {
    // code is empty for enterprises and depots; region is what InsideProvince checks against and
    // what the finding carries.
    std::string qyzzjgdm, kdbm, code, region;
};

// A total of a depot or enterprise waiting for its children's sum.
struct PendingTotal {
    const Applied* applied;
    const void* children; // the scan of the child table
    // The parent's own stored value, 0 when it is empty or not a number; sum adds each matching
    // child's value, read the same way.
    double stored = 0;
    double sum = 0;
};

// One depot of the current enterprise, kept until its warehouses and tanks have passed so their
// counts and sums can be added to it; the two counts decide NeedsAnyChild.
struct DepotState {
    std::string kdbm, region;
    std::vector<PendingTotal> totals;
    int warehouses = 0, tanks = 0;
};

// What the threads of one run share.
struct RunState {
    // The enterprise count used as the divisor of progress, at least 1; done counts the
    // enterprises all parts have passed, in steps of 1024.
    double enterprises = 1;
    std::atomic<std::int64_t> done{0};
    // Set when a part fails; the other parts see it at their next progress step.
    std::atomic<bool> stopped{false};
};

// The run stopped elsewhere: a part ends without its findings.
struct Stopped {};

// One part's pass: the rules planned onto six scans, plus the findings and enterprise names
// gathered over its range of codes.
class Checker {
public:
    // year_ is the first four characters of now as a number and is the upper bound of Year rules;
    // atoi gives 0 when they are not digits.
    Checker(db::Database& db, const std::vector<Rule>& rules, const CheckOptions& options)
        : db_(db), options_(options), year_(std::atoi(options.now.substr(0, 4).c_str())),
          enterprises_("tz_qiye", {"qyzzjgdm"}), depots_("tz_kudian", {"qyzzjgdm", "kdbm"}),
          warehouses_("tz_cangfang", {"qyzzjgdm", "kdbm", "cfbm"}), tanks_("tz_youguan", {"qyzzjgdm", "kdbm", "ygbm"}),
          bays_("tz_aojian", {"qyzzjgdm", "kdbm", "cfbm"}), positions_("tz_huowei", {"qyzzjgdm", "kdbm", "cfbm"})
    {
        // Each rule registers the columns it reads on its scan, and all registration is done
        // before run starts the scans.
        for (std::size_t i = 0; i < rules.size(); ++i)
            plan(rules[i], i);
        // The enterprise and depot scans always select cfzcr and ygzcr, whatever the rules ask
        // for.
        for (auto* scan : {&enterprises_, &depots_}) {
            scan->column("cfzcr");
            scan->column("ygzcr");
        }
        enterpriseName_ = enterprises_.column("qymc");
        enterpriseRegion_ = enterprises_.column("xzqhdm");
        enterpriseCompany_ = enterprises_.column("yqmc");
        depotRegion_ = depots_.column("xzqhdm");
        // These pointers, like those pendingTotals takes, point into the rule vectors, so no rule
        // may be planned after this point: a later push_back could move the vectors.
        sameNameRule_ = lastOfKind(enterpriseRules_, RuleKind::SameNameInCounty);
        eachChildRule_ = lastOfKind(warehouseRules_, RuleKind::NeedsEachChild);
        parentRules_ = {{{&depots_, lastOfKind(depotRules_, RuleKind::ParentStored)},
                     {&warehouses_, lastOfKind(warehouseRules_, RuleKind::ParentStored)},
                     {&tanks_, lastOfKind(tankRules_, RuleKind::ParentStored)},
                     {&bays_, lastOfKind(bayRules_, RuleKind::ParentStored)},
                     {&positions_, lastOfKind(positionRules_, RuleKind::ParentStored)}}};
    }

    // Checks the enterprises whose codes lie in [from, to) (an empty bound
    // leaves that side open); the calling thread's part reports progress.
    void run(const reports::SummaryLevel& level, const std::string& from, const std::string& to, RunState& state,
             bool reportsProgress)
    {
        using K = reports::SummaryLevel::Kind;
        // Rows of enterprises not stored are in no region or organisation: seen only when all is checked.
        wholeSurvey_ = (level.kind == K::None || level.kind == K::National) && options_.enterprise.empty();
        // Every scan starts on the same code range, so all six walk the same enterprises together.
        for (auto* scan : {&enterprises_, &depots_, &warehouses_, &tanks_, &bays_, &positions_})
            scan->start(db_, from, to);
        std::int64_t done = 0;
        // Enterprises outside the scope are still walked, so the child scans stay aligned;
        // checkEnterprise only holds back their findings.
        for (; enterprises_.has(); enterprises_.next()) {
            checkEnterprise(inScope(level));
            // Progress and the stop flag are checked every 1024 enterprises. The shared count
            // grows by a whole 1024 each time, so a part's last partial batch is never counted,
            // and checkQuality reports 1.0 at the end.
            if (++done % 1024 != 0)
                continue;
            // Example: with 10000 enterprises, once the parts have together added 5120 the share
            // is 0.512; min keeps the share at most 1.
            const double share = double(state.done += 1024) / state.enterprises;
            // Throwing ends this part without its findings once another part has failed.
            if (state.stopped)
                throw Stopped{};
            if (reportsProgress && options_.progress)
                options_.progress(std::min(share, 1.0));
        }
        // What remains lies after the range's last enterprise.
        for (auto* scan : {&depots_, &warehouses_, &tanks_, &bays_, &positions_})
            for (; scan->has(); scan->next())
                if (wholeSurvey_)
                    orphan(*scan, {});
    }

    std::vector<Finding>& findings() { return findings_; }

    // The statements of the passes over the whole survey.
    std::vector<std::string> statements() const
    {
        std::vector<std::string> all;
        // One statement per scan, in the order enterprises, depots, warehouses, tanks, bays, cargo
        // positions.
        for (const auto* scan : {&enterprises_, &depots_, &warehouses_, &tanks_, &bays_, &positions_})
            all.push_back(scan->statement(false, false));
        return all;
    }

    // Takes in the names another part noted; its enterprises follow these.
    void addNames(Checker& other)
    {
        // Keys are appended, and checkQuality merges parts in range order, so each name's keys
        // stay in enterprise code order.
        for (auto& [name, keys] : other.names_) {
            auto& mine = names_[name];
            mine.insert(mine.end(), std::make_move_iterator(keys.begin()), std::make_move_iterator(keys.end()));
        }
    }

    // Checking one enterprise, the others of its county are not passed: their
    // names come from the database.
    void noteStoredNamesakes(db::Database& db)
    {
        // This runs only when one enterprise was checked, so names_ holds that enterprise's entry,
        // and nothing when it had no name or region.
        if (!sameNameRule_ || names_.empty())
            return;
        auto& keys = names_.begin()->second;
        const std::string region = keys.front().region;
        // The map key is the region, one separator character, then the trimmed name, as noteName
        // builds it; a 6-character region puts the name from character 7.
        const std::string name = names_.begin()->first.substr(region.size() + 1);
        auto county = db.prepare("SELECT qyzzjgdm, qymc FROM tz_qiye WHERE xzqhdm = ? ORDER BY qyzzjgdm");
        county.bind(1, region);
        std::vector<RecordKey> all;
        while (county.step()) {
            // Names are compared trimmed, as noteName stored them.
            if (text::trimmed(county.text(1)) != name)
                continue;
            // The checked enterprise keeps its own key; every other namesake gets only its code
            // and the county.
            if (county.text(0) == keys.front().qyzzjgdm)
                all.push_back(keys.front());
            else
                all.push_back({county.text(0), {}, {}, region});
        }
        // The new list is in code order from the ORDER BY and includes the checked enterprise, so
        // a county where the name occurs once still stays below the two-key threshold.
        keys = std::move(all);
    }

    void reportSameNames()
    {
        const Applied* rule = sameNameRule_;
        if (!rule)
            return;
        for (const auto& [name, keys] : names_) {
            // A single key means the name has no namesake in the region.
            if (keys.size() < 2)
                continue;
            for (const auto& key : keys) {
                // When one enterprise was checked, only its own finding is made, although its
                // detail names every namesake.
                if (!options_.enterprise.empty() && key.qyzzjgdm != options_.enterprise)
                    continue;
                std::string others;
                // Example: keys A, B, C give A the detail 另见 B、C and give B 另见 A、C.
                for (const auto& other : keys)
                    if (&other != &key)
                        others += (others.empty() ? "" : "、") + other.qyzzjgdm;
                add(*rule, key, "qymc", "另见 " + others);
            }
        }
    }

private:
    using Rules = std::vector<Applied>;

    // The last rule of that kind, or nullptr.
    static const Applied* lastOfKind(const Rules& rules, RuleKind kind)
    {
        // Every rule is scanned, so when the rules file has a kind more than once, the later rule
        // is the one applied.
        const Applied* found = nullptr;
        for (const auto& a : rules)
            if (a.rule->kind == kind)
                found = &a;
        return found;
    }

    // Any table not named maps to the tank scan; plan and pendingTotals use this for a rule's own
    // table and for its child table.
    TableScan& scanOf(const std::string& table)
    {
        if (table == "tz_qiye")
            return enterprises_;
        if (table == "tz_kudian")
            return depots_;
        if (table == "tz_cangfang")
            return warehouses_;
        if (table == "tz_aojian")
            return bays_;
        if (table == "tz_huowei")
            return positions_;
        return tanks_;
    }

    // Falls back to the tank rules like scanOf, so a rule and its scan always pair up the same
    // way.
    Rules& rulesOf(const std::string& table)
    {
        if (table == "tz_qiye")
            return enterpriseRules_;
        if (table == "tz_kudian")
            return depotRules_;
        if (table == "tz_cangfang")
            return warehouseRules_;
        if (table == "tz_aojian")
            return bayRules_;
        if (table == "tz_huowei")
            return positionRules_;
        return tankRules_;
    }

    void plan(const Rule& rule, std::size_t order)
    {
        // The rule's table picks both the scan its columns are registered on and the list the rule
        // joins.
        TableScan& scan = scanOf(rule.table);
        Applied a;
        a.rule = &rule;
        a.order = order;
        const auto& p = rule.parameters;
        switch (rule.kind) {
        case RuleKind::EditorRequired:
        case RuleKind::EditorAccepts:
            // Editor rules make the scan read every column the editor loads, from the offset
            // storedFrom later returns.
            scan.readStoredColumns(storedColumns(rule.table));
            break;
        case RuleKind::NotFuture:
        case RuleKind::Year:
            a.column = scan.column(p[0]);
            break;
        case RuleKind::Amount:
            a.column = scan.column(p[0]);
            // The second parameter is the upper bound; values below 0 are refused as well.
            a.most = text::parseDecimal(p[1]);
            break;
        case RuleKind::SumOfChildren:
            a.column = scan.column(p[0]);
            // The child column, named by the second and third parameters, is registered on the
            // child table's scan, because addToTotals reads it while that scan is on the child
            // row.
            a.more.push_back(scanOf(p[1]).column(p[2]));
            break;
        case RuleKind::Position:
        case RuleKind::InsideProvince:
            break;
        case RuleKind::PhotoFile:
            for (const auto& column : p)
                a.more.push_back(scan.column(column));
            break;
        case RuleKind::SameNameInCounty:
        case RuleKind::NeedsAnyChild:
        case RuleKind::NeedsEachChild:
            break;
        case RuleKind::CodeList:
            a.column = scan.column(p[0]);
            // The code list is read from the database once here, not once per row.
            for (auto& item : model::codeList(db_, p[1]))
                a.codes.insert(std::move(item.code));
            break;
        case RuleKind::ParentStored:
            // A bay or cargo position is named by its own code beside its warehouse's key.
            if (&scan == &bays_)
                a.column = scan.column("ajbh");
            else if (&scan == &positions_)
                a.column = scan.column("hwbh");
            break;
        }
        // Pointers into these vectors are taken only after every rule is planned; see the
        // constructor.
        rulesOf(rule.table).push_back(std::move(a));
    }

    bool inScope(const reports::SummaryLevel& level) const
    {
        using K = reports::SummaryLevel::Kind;
        switch (level.kind) {
        case K::None:
        case K::National:
            return true;
        case K::Organisation:
            // Organisation level compares the whole yqmc text.
            return enterprises_.text(enterpriseCompany_) == level.organisation;
        default:
            // Every other level matches by region prefix: a level region "12" takes enterprise
            // regions "1234" and "1201".
            return enterprises_.text(enterpriseRegion_).starts_with(level.region);
        }
    }

    void add(const Applied& a, const RecordKey& key, std::string_view column, std::string detail)
    {
        // The finding keeps a pointer to the Rule, not to the Applied, so findings can outlive the
        // Checker.
        findings_.push_back({a.rule, key.qyzzjgdm, key.kdbm, key.code, column, std::move(detail), key.region});
    }

    static std::string number(double value)
    {
        char buf[40];
        // %.10g gives up to ten significant digits with no trailing zeros: 2500.0 becomes "2500"
        // and 0.125 stays "0.125".
        std::snprintf(buf, sizeof buf, "%.10g", value);
        return buf;
    }

    // The rules that look at one row alone.
    void checkRow(const Rules& rules, const TableScan& scan, const RecordKey& key)
    {
        // The editor check runs at most once per row, however many editor rules there are; it
        // files each failure under the right rule itself.
        bool editorChecked = false;
        // The position is decoded lazily, once per row, and is shared by the Position and
        // InsideProvince rules.
        std::optional<geo::StoredPosition> position;
        for (const auto& a : rules) {
            const Rule& r = *a.rule;
            switch (r.kind) {
            case RuleKind::EditorRequired:
            case RuleKind::EditorAccepts:
                if (!editorChecked)
                    checkAsEditor(rules, scan, key);
                editorChecked = true;
                break;
            case RuleKind::NotFuture: {
                const auto value = scan.text(a.column);
                // The comparison is on text, which orders correctly only while the value and now
                // share one fixed-width date layout.
                if (!value.empty() && value > options_.now)
                    add(a, key, r.parameters[0], std::string(value));
                break;
            }
            case RuleKind::Year: {
                const std::string value = text::trimmed(scan.text(a.column));
                if (value.empty())
                    break;
                // Example: with now in 2024, "2025" and "1899" are findings and "2024" is not;
                // text that is not a whole number is a finding too.
                const auto year = text::parseWholeNumber(value);
                if (!year || *year < 1900 || *year > year_)
                    add(a, key, r.parameters[0], value);
                break;
            }
            case RuleKind::Amount: {
                // An empty or non-numeric value gives no finding.
                const auto value = scan.number(a.column);
                if (value && (*value < 0 || *value > *a.most))
                    add(a, key, r.parameters[0], number(*value));
                break;
            }
            case RuleKind::Position:
            case RuleKind::InsideProvince: {
                if (!position)
                    position = storedPosition(r.table, scan);
                checkPosition(a, key, *position);
                break;
            }
            case RuleKind::PhotoFile:
                for (std::size_t i = 0; i < a.more.size(); ++i) {
                    const auto path = scan.text(a.more[i]);
                    std::error_code error;
                    // Paths are relative to the program folder; the error_code overload does not
                    // throw, and an error counts as a missing file.
                    if (!path.empty() && !fs::exists(options_.appDir / fs::path(std::string(path)), error))
                        add(a, key, r.parameters[i], std::string(path));
                }
                break;
            case RuleKind::CodeList: {
                const auto code = scan.text(a.column);
                // An empty code passes, because CodeList checks only values that are there.
                if (!code.empty() && !a.codes.contains(code))
                    add(a, key, r.parameters[0], std::string(code));
                break;
            }
            case RuleKind::SumOfChildren:
            case RuleKind::SameNameInCounty:
            case RuleKind::NeedsAnyChild:
            case RuleKind::NeedsEachChild:
            // These rules need a row's children or other enterprises, so checkEnterprise,
            // checkBaysAndPositions, orphan and reportSameNames handle them.
            case RuleKind::ParentStored:
                break;
            }
        }
    }

    // Every failing check of the record's editor, in the editor's order, each
    // under the rule for an empty field or the rule for a refused value.
    void checkAsEditor(const Rules& rules, const TableScan& scan, const RecordKey& key)
    {
        records::FieldFailures failures(records::FieldFailures::Keep::EachField);
        // rules is never empty here, because checkRow calls this only while iterating it, so
        // front() gives the table.
        editorCheck(rules.front().rule->table, scan, failures);
        for (const auto& failure : failures.all()) {
            const auto column = records::columnOfControl(rules.front().rule->table, failure.field);
            // Example: a blank stored column goes under EditorRequired, and a refused non-blank
            // value goes under EditorAccepts.
            const auto kind =
                isEmptyField(scan, column, failure.message) ? RuleKind::EditorRequired : RuleKind::EditorAccepts;
            // The first rule of that kind takes the failure; when the rules file has none, the
            // failure is dropped.
            const auto rule =
                std::find_if(rules.begin(), rules.end(), [kind](const Applied& a) { return a.rule->kind == kind; });
            if (rule != rules.end())
                add(*rule, key, column, text::trimmed(failure.message));
        }
    }

    // The editor's checks over the stored row, both stages, as the editor
    // would run them on the record it loads.
    static void editorCheck(const std::string& table, const TableScan& scan, records::FieldFailures& out)
    {
        // storedFrom is where the editor's columns start in the scan's row, as readStoredColumns
        // registered them.
        const int from = scan.storedFrom();
        const db::Statement& row = scan.statement();
        if (table == "tz_qiye") {
            const auto e = records::storedEnterpriseColumns().read(row, from);
            records::checkEnterpriseFields(e, out);
            records::checkEnterpriseForWriting(e, out);
        } else if (table == "tz_kudian") {
            records::DepotEntry entry{records::storedDepotColumns().read(row, from), {}, {}};
            // The depot checks look at file names, so the stored paths are cut to their last
            // component.
            entry.sketchName = fs::path(entry.depot.kdsypath).filename().string();
            entry.photoName = fs::path(entry.depot.kdqmpath).filename().string();
            records::checkDepotFields(entry, out);
            records::checkDepotForWriting(entry.depot, out);
        } else if (table == "tz_cangfang") {
            auto w = records::storedWarehouseColumns().read(row, from);
            // The stored coordinate texts are copied into the fields the editor checks, with a
            // missing one becoming an empty string.
            w.fields.jd = w.jd.text.value_or("");
            w.fields.wd = w.wd.text.value_or("");
            records::checkWarehouseFields(w.fields, out);
        } else {
            auto t = records::storedTankColumns().read(row, from);
            t.fields.jd = t.jd.text.value_or("");
            t.fields.wd = t.wd.text.value_or("");
            records::checkTankFields(t.fields, out);
            records::checkTankCompleteness(t.fields, out);
        }
    }

    // A row whose parent is not stored; `region` is its enterprise's where that is stored.
    void orphan(const TableScan& scan, const std::string& region)
    {
        // When this table has no parent-stored rule, its orphans are passed over silently.
        const auto entry = std::find_if(parentRules_.begin(), parentRules_.end(),
                                        [&scan](const auto& e) { return e.first == &scan; });
        const Applied* rule = entry == parentRules_.end() ? nullptr : entry->second;
        if (!rule)
            return;
        // child means a bay or cargo position. A depot uses its own region, since no stored
        // enterprise is there to give one.
        const bool depot = &scan == &depots_, child = !depot && &scan != &warehouses_ && &scan != &tanks_;
        // Columns 0 to 2 are the scan's key columns. For bays and positions the third is the
        // warehouse's cfbm, so their own number goes into the detail.
        RecordKey key{std::string(scan.text(0)), std::string(scan.text(1)),
                      depot ? std::string() : std::string(scan.text(2)),
                      depot ? std::string(scan.text(depotRegion_)) : region};
        std::string detail;
        if (child)
            detail = (&scan == &bays_ ? "廒间编号 " : "货位编号 ") + std::string(scan.text(rule->column));
        add(*rule, key, {}, std::move(detail));
    }

    // Steps past the rows of `scan` before `key`: their parent is not stored.
    void skipOrphansBefore(TableScan& scan, std::initializer_list<std::string_view> key, bool report,
                           const std::string& region)
    {
        // Stops at the first row that does not sort before key, which may belong to key or to a
        // later parent.
        while (scan.has() && scan.before(key)) {
            if (report)
                orphan(scan, region);
            scan.next();
        }
    }

    // Whether an editor's failure is about an empty field: the stored column
    // is empty, or, where the failure names no column, it asks for input.
    static bool isEmptyField(const TableScan& scan, std::string_view column, const std::string& message)
    {
        // A column the scan did not read falls back to the test on the message.
        if (!column.empty()) {
            const int index = scan.find(column);
            if (index >= 0)
                return text::trimmed(scan.text(index)).empty();
        }
        // Otherwise, any of these three phrases in the message marks the failure as one about an
        // empty field.
        for (const char* asking : {"请输入", "请选择", "填写完整"})
            if (message.find(asking) != std::string::npos)
                return true;
        return false;
    }

    geo::StoredPosition storedPosition(const std::string& table, const TableScan& scan)
    {
        // Depot coordinates are read as stored values, while warehouse and tank coordinates are
        // ciphered text decoded with their table's keys.
        if (table == "tz_kudian")
            return geo::depotPosition(scan.statement().value(depotLongitude_), scan.statement().value(depotLatitude_));
        if (table == "tz_cangfang")
            return geo::cipheredPosition(scan.text(warehouseLongitude_), scan.text(warehouseLatitude_),
                                         records::kWarehouseLongitudeKey, records::kWarehouseLatitudeKey);
        return geo::cipheredPosition(scan.text(tankLongitude_), scan.text(tankLatitude_), records::kTankLongitudeKey,
                                     records::kTankLatitudeKey);
    }

    void checkPosition(const Applied& a, const RecordKey& key, const geo::StoredPosition& position)
    {
        const Rule& r = *a.rule;
        // The finding names the row's longitude column for a problem with either coordinate.
        const std::string_view longitude = r.table == "tz_kudian" ? "qyjd" : r.table == "tz_cangfang" ? "cfjd" : "ygjd";
        if (r.kind == RuleKind::Position) {
            if (position.state == geo::PositionState::Missing)
                add(a, key, longitude, "未填写");
            else if (position.state == geo::PositionState::Unreadable)
                add(a, key, longitude, "无法识别");
            return;
        }
        const geo::Province* province =
            options_.outlines ? geo::provinceLeft(position, key.region, *options_.outlines) : nullptr;
        if (province)
            add(a, key, longitude, geo::outsideProvinceText(*province, position.at));
    }

    void checkEnterprise(bool inScope)
    {
        // Column 0 is the enterprise's code, the first key column of every scan.
        const std::string q(enterprises_.text(0));
        RecordKey key{q, {}, {}, std::string(enterprises_.text(enterpriseRegion_))};
        // Child rows that sort before this enterprise belong to no stored enterprise, so they are
        // reported only over the whole survey, and with no region.
        for (auto* scan : {&depots_, &warehouses_, &tanks_, &bays_, &positions_})
            skipOrphansBefore(*scan, {q}, wholeSurvey_, {});
        std::vector<PendingTotal> totals;
        // An out-of-scope enterprise still steps its child scans past all its rows below, so every
        // scan stays aligned, but it adds nothing.
        if (inScope) {
            checkRow(enterpriseRules_, enterprises_, key);
            totals = pendingTotals(enterpriseRules_, enterprises_);
            // Names are noted only for in-scope enterprises, so namesakes outside the scope are
            // never compared.
            noteName(key);
        }

        std::vector<DepotState> depots;
        // Depots arrive in kdbm order, and checkChildren's forward walk relies on that.
        for (; depots_.has() && depots_.matches({q}); depots_.next()) {
            if (!inScope)
                continue;
            DepotState d{std::string(depots_.text(1)), std::string(depots_.text(depotRegion_)), {}, 0, 0};
            checkRow(depotRules_, depots_, {q, d.kdbm, {}, d.region});
            d.totals = pendingTotals(depotRules_, depots_);
            depots.push_back(std::move(d));
        }

        // Warehouses pass before tanks. Each has its own scan, and the warehouse pass also
        // consumes the bays and cargo positions.
        checkChildren(warehouses_, warehouseRules_, key, inScope, depots, totals, &DepotState::warehouses);
        checkChildren(tanks_, tankRules_, key, inScope, depots, totals, &DepotState::tanks);
        // Bays and cargo positions after the enterprise's last warehouse have no warehouse.
        for (auto* scan : {&bays_, &positions_})
            for (; scan->has() && scan->matches({q}); scan->next())
                if (inScope)
                    orphan(*scan, key.region);
        if (!inScope)
            return;

        // Totals are reported only after every warehouse and tank has added to them.
        for (const auto& d : depots) {
            const RecordKey depotKey{q, d.kdbm, {}, d.region};
            reportTotals(d.totals, depotKey);
            for (const auto& a : depotRules_)
                if (a.rule->kind == RuleKind::NeedsAnyChild && d.warehouses == 0 && d.tanks == 0)
                    add(a, depotKey, {}, {});
        }
        // The enterprise's totals also include children whose depot is not stored.
        reportTotals(totals, key);
    }

    // The warehouses or tanks of one enterprise, each checked with its depot's
    // region and adding to its depot's and enterprise's totals.
    void checkChildren(TableScan& scan, const Rules& rules, const RecordKey& enterprise, bool inScope,
                       std::vector<DepotState>& depots, std::vector<PendingTotal>& totals, int DepotState::*count)
    {
        const std::string& q = enterprise.qyzzjgdm;
        auto depot = depots.begin();
        for (; scan.has() && scan.matches({q}); scan.next()) {
            if (!inScope)
                continue;
            const auto kdbm = scan.text(1);
            // depot only moves forward, because children and depots are both in ascending kdbm
            // order. Example: with depots A and C, warehouses A, B and C: B stops at C, which does
            // not match, so B is an orphan, while A and C are counted.
            while (depot != depots.end() && depot->kdbm < kdbm)
                ++depot;
            DepotState* parent = depot != depots.end() && depot->kdbm == kdbm ? &*depot : nullptr;
            const RecordKey key{q, std::string(kdbm), std::string(scan.text(2)),
                                parent ? parent->region : enterprise.region};
            // An orphan is still checked by its rules and still adds to the enterprise totals,
            // under the enterprise's region.
            if (!parent)
                orphan(scan, enterprise.region);
            checkRow(rules, scan, key);
            // Only warehouses have bays and cargo positions; handling them here keeps those scans
            // in step with the warehouse being checked.
            if (&scan == &warehouses_)
                checkBaysAndPositions(key);
            if (parent) {
                ++(parent->*count);
                addToTotals(parent->totals, scan);
            }
            addToTotals(totals, scan);
        }
    }

    // The bays and cargo positions of one warehouse; those met before it have none.
    void checkBaysAndPositions(const RecordKey& key)
    {
        const auto k = {std::string_view(key.qyzzjgdm), std::string_view(key.kdbm), std::string_view(key.code)};
        // Bays and positions that sort before this warehouse have no stored warehouse. They are
        // always reported, since only in-scope warehouses get here.
        skipOrphansBefore(bays_, k, true, key.region);
        skipOrphansBefore(positions_, k, true, key.region);
        const bool hasBay = bays_.has() && bays_.matches(k);
        const bool hasPosition = positions_.has() && positions_.matches(k);
        // The warehouse's own bays and positions are stepped past without row checks, once it is
        // known whether any exist.
        for (auto* scan : {&bays_, &positions_})
            while (scan->has() && scan->matches(k))
                scan->next();
        const Applied* rule = eachChildRule_;
        if (!rule)
            return;
        // The rule's parameters name the child tables it requires; the first missing one gives the
        // warehouse its only finding.
        for (const auto& child : rule->rule->parameters)
            if ((child == "tz_aojian" && !hasBay) || (child == "tz_huowei" && !hasPosition)) {
                add(*rule, key, {}, child == "tz_aojian" ? "没有廒间" : "没有货位");
                break;
            }
    }

    std::vector<PendingTotal> pendingTotals(const Rules& rules, const TableScan& scan)
    {
        std::vector<PendingTotal> totals;
        for (const auto& a : rules)
            if (a.rule->kind == RuleKind::SumOfChildren)
                totals.push_back({&a, &scanOf(a.rule->parameters[1]), scan.number(a.column).value_or(0), 0});
        return totals;
    }

    static void addToTotals(std::vector<PendingTotal>& totals, const TableScan& child)
    {
        for (auto& t : totals)
            if (t.children == &child)
                t.sum += child.number(t.applied->more[0]).value_or(0);
    }

    void reportTotals(const std::vector<PendingTotal>& totals, const RecordKey& key)
    {
        for (const auto& t : totals)
            if (std::fabs(t.stored - t.sum) > 1e-6)
                add(*t.applied, key, t.applied->rule->parameters[0],
                    "记录为 " + number(t.stored) + "，合计为 " + number(t.sum));
    }

    void noteName(const RecordKey& key)
    {
        const std::string name = text::trimmed(enterprises_.text(enterpriseName_));
        // The key joins the region and the trimmed name with a 0x1F character, so names are
        // compared per exact region code; an enterprise without a name or region is never anyone's
        // namesake.
        if (!name.empty() && !key.region.empty())
            names_[key.region + '\x1f' + name].push_back(key);
    }

    db::Database& db_;
    const CheckOptions& options_;
    // The upper bound of Year rules.
    const int year_;
    TableScan enterprises_, depots_, warehouses_, tanks_, bays_, positions_;
    Rules enterpriseRules_, depotRules_, warehouseRules_, tankRules_, bayRules_, positionRules_;
    // Each child table with its parent-stored rule (or nullptr): depots, warehouses, tanks, bays, positions.
    std::array<std::pair<const TableScan*, const Applied*>, 5> parentRules_{};
    // Set by run: orphans of enterprises that are not stored are reported only over the whole
    // survey.
    bool wholeSurvey_ = true;
    const Applied* sameNameRule_ = nullptr;  // of enterpriseRules_, looked up once
    const Applied* eachChildRule_ = nullptr; // of warehouseRules_
    int enterpriseName_ = -1, enterpriseRegion_ = -1, enterpriseCompany_ = -1, depotRegion_ = -1;
    // These register their columns during member initialisation, which works because they are
    // declared after the scans and so are built after them.
    int depotLongitude_ = depots_.column("qyjd"), depotLatitude_ = depots_.column("qywd");
    int warehouseLongitude_ = warehouses_.column("cfjd"), warehouseLatitude_ = warehouses_.column("cfwd");
    int tankLongitude_ = tanks_.column("ygjd"), tankLatitude_ = tanks_.column("ygwd");
    // The map is ordered, so same-name findings come out sorted by region, then by name.
    std::map<std::string, std::vector<RecordKey>> names_;
    std::vector<Finding> findings_;
};

} // namespace

namespace {

// Unless told otherwise, surveys smaller than this are checked on one thread:
// another connection costs more than it saves.
constexpr std::int64_t kEnterprisesPerPart = 2000;

// The enterprise codes that split the survey into `parts` ranges of about
// equal numbers of enterprises: part k runs from bounds[k - 1] to bounds[k].
std::vector<std::string> partBounds(db::Database& db, unsigned parts, std::int64_t enterprises)
{
    std::vector<std::string> bounds;
    // OFFSET picks the code at that rank. Example: 10000 enterprises in 4 parts give bounds at
    // ranks 2500, 5000 and 7500.
    auto at = db.prepare("SELECT qyzzjgdm FROM tz_qiye ORDER BY qyzzjgdm LIMIT 1 OFFSET ?");
    for (unsigned k = 1; k < parts; ++k) {
        at.reset();
        // A rank past the last row gives no bound, which leaves fewer parts.
        if (at.bind(1, enterprises * k / parts).step())
            bounds.push_back(at.text(0));
    }
    return bounds;
}

unsigned partCount(const CheckOptions& options, std::int64_t enterprises)
{
    // An explicit part count is capped at the enterprise count, and is at least 1.
    if (options.parts)
        return unsigned(std::clamp<std::int64_t>(enterprises, 1, options.parts));
    // Example: 9000 enterprises on 8 processors allow at most 4 parts, and 9000 / 2000 = 4 gives 4
    // parts; 3000 enterprises give 1.
    const unsigned processors = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    return unsigned(std::clamp<std::int64_t>(enterprises / kEnterprisesPerPart, 1, processors));
}

} // namespace

std::vector<Finding> checkQuality(db::Database& db, const std::vector<Rule>& rules, const shell::SummaryScope& scope,
                                  const CheckOptions& options)
{
    const auto level = reports::summaryLevel(scope);
    RunState state;
    auto count = db.prepare("SELECT COUNT(*), (SELECT MAX(rowid) FROM tz_kudian), (SELECT MAX(rowid) FROM"
                            " tz_cangfang), (SELECT MAX(rowid) FROM tz_youguan) FROM tz_qiye");
    count.step();
    const std::int64_t enterprises = count.integer(0);
    // At least 1, so an empty survey never divides by zero when progress is computed.
    state.enterprises = double(std::max<std::int64_t>(1, enterprises));
    // A single enterprise is checked as one part, with no bounds.
    const bool one = !options.enterprise.empty();
    const auto bounds =
        one ? std::vector<std::string>() : partBounds(db, partCount(options, enterprises), enterprises);
    // Room for a finding per record, reserved but not touched: it costs
    // address space only until it is used, and spares the copies of a growing
    // vector when a survey has findings everywhere.
    const auto records = std::size_t(enterprises + count.integer(1) + count.integer(2) + count.integer(3));

    // Part 0 runs here on the caller's connection; the others on threads of
    // their own, each with its own connection.
    std::vector<std::unique_ptr<Checker>> checkers;
    checkers.push_back(std::make_unique<Checker>(db, rules, options));
    std::vector<db::Database> connections;
    // Reserving first keeps the connections from moving while the checkers hold references to
    // them.
    connections.reserve(bounds.size());
    for (std::size_t k = 0; k < bounds.size(); ++k)
        checkers.push_back(
            std::make_unique<Checker>(connections.emplace_back(db.file(), db::Database::Mode::ReadOnly), rules, options));
    for (auto& checker : checkers)
        checker->findings().reserve(records / checkers.size());
    // One enterprise: the codes from its own up to the first that sorts after it.
    auto from = [&](std::size_t k) { return one ? options.enterprise : k == 0 ? std::string() : bounds[k - 1]; };
    auto to = [&](std::size_t k) {
        return one ? options.enterprise + '\x01' : k == bounds.size() ? std::string() : bounds[k];
    };
    // Part 0 is the calling thread's, which reports progress. A part that
    // fails stops the others: they throw Stopped, which parallelFor keeps
    // behind the first failure.
    parallelFor(
        checkers.size(), checkers.size(),
        [&](std::size_t k) { checkers[k]->run(level, from(k), to(k), state, k == 0); }, &state.stopped);

    // The parts' findings are joined in range order, which keeps them in enterprise code order.
    std::vector<Finding> findings = std::move(checkers[0]->findings());
    for (std::size_t k = 1; k < checkers.size(); ++k) {
        auto& more = checkers[k]->findings();
        findings.insert(findings.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        checkers[0]->addNames(*checkers[k]);
    }
    // The moved-from vector is cleared, so it holds only the same-name findings added next.
    checkers[0]->findings().clear();
    // A single-enterprise run met no other enterprise, so its namesakes come from the stored
    // county.
    if (one)
        checkers[0]->noteStoredNamesakes(db);
    // Same names are reported only once every part's names are merged, and they go after all
    // record findings.
    checkers[0]->reportSameNames();
    auto& sameNames = checkers[0]->findings();
    findings.insert(findings.end(), std::make_move_iterator(sameNames.begin()), std::make_move_iterator(sameNames.end()));
    if (options.progress)
        options.progress(1.0);
    return findings;
}

std::vector<Finding> checkWithDeliveredRules(db::Database& db, const std::filesystem::path& appDir,
                                             const shell::SummaryScope& scope,
                                             const std::function<void(double share)>& progress,
                                             const std::string& enterprise)
{
    // Read once per run of the program: the findings refer to the rules.
    static const auto rules = loadRules(rulesFile(shell::deliveredDir()));
    return checkQuality(db, rules, scope,
                        {appDir, &geo::deliveredOutlines(), db::currentDateTime(), progress, 0, enterprise});
}

void replaceFindingsOf(std::vector<Finding>& all, const std::string& qyzzjgdm, std::vector<Finding> fresh)
{
    // Same names come after the records' findings, in both lists.
    auto sameName = [](const Finding& f) { return f.rule->kind == RuleKind::SameNameInCounty; };
    // After the stable split, fresh holds the record findings first, and freshNames marks where
    // its same-name findings start.
    const auto freshNames = std::stable_partition(fresh.begin(), fresh.end(), [&](const Finding& f) { return !sameName(f); });
    // names is where the same-name section of all starts, or all's end when it has none.
    const auto names = std::find_if(all.begin(), all.end(), sameName);
    // Where the enterprise's findings were, or where its code sorts among the others.
    auto place = [&](auto from, auto to) {
        const auto own = std::find_if(from, to, [&](const Finding& f) { return f.qyzzjgdm == qyzzjgdm; });
        // Example: with findings for A and C in all and fresh findings for B, no B is found, so
        // the place is C's first finding.
        return own != to ? own : std::find_if(from, to, [&](const Finding& f) { return f.qyzzjgdm > qyzzjgdm; });
    };
    const auto recordsAt = place(all.begin(), names), namesAt = place(names, all.end());
    std::vector<Finding> merged;
    merged.reserve(all.size() + fresh.size());
    auto insertFresh = [&](auto from, auto to) {
        merged.insert(merged.end(), std::make_move_iterator(from), std::make_move_iterator(to));
    };
    // The loop runs once more with it at end, so insertions at the very end still happen; old
    // findings of this enterprise are dropped from both sections.
    for (auto it = all.begin();; ++it) {
        if (it == recordsAt)
            insertFresh(fresh.begin(), freshNames);
        if (it == namesAt)
            insertFresh(freshNames, fresh.end());
        if (it == all.end())
            break;
        if (it->qyzzjgdm != qyzzjgdm)
            merged.push_back(std::move(*it));
    }
    all = std::move(merged);
}

std::vector<std::string> checkStatements(db::Database& db, const std::vector<Rule>& rules)
{
    // Default options are enough, since only the statements of the planned scans are wanted.
    const CheckOptions options;
    return Checker(db, rules, options).statements();
}

std::vector<const Finding*> inRuleOrder(const std::vector<Finding>& findings)
{
    std::vector<const Finding*> ordered;
    ordered.reserve(findings.size());
    for (const auto& f : findings)
        ordered.push_back(&f);
    // The rules lie in one vector in the order of their file.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Finding* a, const Finding* b) { return std::less<const Rule*>()(a->rule, b->rule); });
    return ordered;
}

bool hasError(const std::vector<Finding>& findings)
{
    return std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.severity() == Severity::Error; });
}

} // namespace veltora::quality
