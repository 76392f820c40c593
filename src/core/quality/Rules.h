#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The data checks as data: data/quality/rules.csv, delivered as
// quality/rules.csv, lists each rule with its title, table, severity, kind and
// the kind's parameters.
namespace veltora::quality {

enum class Severity { Error, Warning };

// "错误" or "警告".
std::string_view severityText(Severity severity);

enum class RuleKind {
    EditorRequired,  // the editor's checks fail on an empty field
    EditorAccepts,   // the editor's checks fail on a value they do not accept
    NotFuture,       // column: a date-time not after now
    Year,            // column: a year from 1900 to this year
    Amount,          // column; most: a number from 0 to most
    SumOfChildren,   // column; child table; child column: the stored total is the children's sum
    Position,        // the record's coordinates are stored and readable
    InsideProvince,  // the position lies in the province of the record's region code
    PhotoFile,       // columns…: each stored photo path names a file in the program folder
    SameNameInCounty, // no other enterprise of the same county has the same name
    NeedsAnyChild,   // child tables…: a row in at least one of them
    NeedsEachChild,  // child tables…: a row in each of them
    CodeList,        // column; code table: the code is in the code table
    ParentStored,    // the record above (enterprise of a depot, depot of a warehouse or tank, warehouse of a
                     // bay or cargo position) is stored
};

struct Rule {
    std::string id;    // short and stable: "required", "outside-province", …
    std::string title; // what the windows call it: "必填内容为空", …; the same for every rule of an id
    std::string table; // tz_qiye, tz_kudian, tz_cangfang or tz_youguan; tz_aojian or tz_huowei for parent-stored
    Severity severity = Severity::Error;
    RuleKind kind = RuleKind::EditorRequired;
    std::vector<std::string> parameters;
    std::string message;
};

// The rules file under the delivered folder.
std::filesystem::path rulesFile(const std::filesystem::path& deliveredDir);

// Reads the rules; a file that cannot be read, an unknown table, severity or
// kind, parameters that do not fit their kind, or an id given two titles throw
// Failure (Corrupt) naming the file and line.
std::vector<Rule> loadRules(const std::filesystem::path& csv);

// The same from CSV text; `source` names it in messages.
std::vector<Rule> parseRules(std::string_view csvText, const std::string& source);

} // namespace veltora::quality
