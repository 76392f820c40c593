#pragma once
#include "quality/Finding.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace veltora::db { class Database; }

// "待办事项": what is left before an enterprise's records are complete, as
// lines that each lead back to their record. It draws on the data checks'
// findings, the photo rule of the upload archive and the mark of the last
// archive made.
namespace veltora::checklist {

// The kinds of work, in the order the window lists them.
enum class Kind { EmptyDepot, MissingPhoto, MissingPosition, DoubtfulPosition, CheckError, CheckWarning, Upload };

// What the window calls a kind: "库区下没有仓房和油罐", "缺少照片", …
std::string_view kindTitle(Kind kind);

struct Item {
    Kind kind = Kind::CheckError;
    std::string source; // the data check's rule id, "photo" or "upload"
    std::string table;  // the record's survey table, "" for the upload line
    std::string qyzzjgdm, kdbm, code; // the record's key, as a finding carries it
    std::string column; // the column to look at, "" for none
    std::string text;   // what is left to do

    // Names the same line across evaluations (its text may change).
    std::string identity() const;
};

// The lines of the checklist from the data checks' `findings` (made over the
// same data) and the database: every line of one enterprise when
// `enterprise` is set, of all otherwise; the upload line always concerns the
// whole database. Lines come by kind, each kind in the order found.
std::vector<Item> checklistItems(db::Database& db, const std::vector<quality::Finding>& findings,
                                 const std::string& enterprise);

// The same after running the delivered data checks over the database (the
// enterprise edition's own data); `progress` as the checks call it.
std::vector<Item> evaluateChecklist(db::Database& db, const std::filesystem::path& appDir,
                                    const std::string& enterprise,
                                    const std::function<void(double share)>& progress = {});

// A line as the window shows it: ticked off once a later evaluation no
// longer holds it.
struct Line {
    Item item;
    bool done = false;
};

// The lines after a fresh evaluation: those shown stay in place, ticked off
// when `fresh` lacks them (and taken up again when it holds them anew), with
// their fresh text; lines new to `fresh` follow, each after the last line of
// its kind.
std::vector<Line> tickOff(const std::vector<Line>& shown, const std::vector<Item>& fresh);

// Whether nothing is left to do.
bool allDone(const std::vector<Line>& lines);

} // namespace veltora::checklist
