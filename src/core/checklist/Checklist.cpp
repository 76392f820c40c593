/*
 * Builds the checklist lines from data-check findings, missing photos and the last upload mark,
 * and merges a fresh evaluation into the lines already shown. checklistItems gathers the items for
 * one enterprise or for all, adds the upload line, keeps the first item of each identity, then
 * sorts stably by kind. evaluateChecklist runs the delivered checks before doing the same. tickOff
 * matches shown lines to fresh items by identity, and allDone reports whether every line is ticked
 * off.
 */
#include "checklist/Checklist.h"
#include "exchange/UploadArchive.h"
#include "exchange/UploadMark.h"
#include "quality/QualityCheck.h"

#include <algorithm>
#include <map>
#include <set>

namespace veltora::checklist {

namespace {

// Four rule ids have kinds of their own; any other finding goes by its severity.
Kind kindOf(const quality::Finding& f)
{
    const std::string& rule = f.ruleId();
    if (rule == "empty-depot")
        return Kind::EmptyDepot;
    if (rule == "photo-missing")
        return Kind::MissingPhoto;
    if (rule == "no-position")
        return Kind::MissingPosition;
    if (rule == "outside-province")
        return Kind::DoubtfulPosition;
    return f.severity() == quality::Severity::Error ? Kind::CheckError : Kind::CheckWarning;
}

// The upload line: no archive made yet, or the data changed since the last one.
void addUploadLine(db::Database& db, std::vector<Item>& items)
{
    const auto mark = exchange::lastUploadMark(db);
    // No line when an archive was made and the data's digest still equals the one it recorded.
    if (mark && mark->digest == exchange::surveyDigest(db))
        return;
    Item& item = items.emplace_back();
    item.kind = Kind::Upload;
    item.source = "upload";
    item.text = mark ? "上次制作上报文件（" + mark->madeAt + "）之后数据有改动，请重新制作上报文件"
                     : std::string("尚未制作上报文件");
}

} // namespace

// Upload falls out of the switch to the final return, so every path returns a title.
std::string_view kindTitle(Kind kind)
{
    switch (kind) {
    case Kind::EmptyDepot:
        return "库区下没有仓房和油罐";
    case Kind::MissingPhoto:
        return "缺少照片";
    case Kind::MissingPosition:
        return "没有经纬度";
    case Kind::DoubtfulPosition:
        return "位置存疑";
    case Kind::CheckError:
        return "数据检查错误";
    case Kind::CheckWarning:
        return "数据检查警告";
    case Kind::Upload:
        break;
    }
    return "上报文件";
}

std::string Item::identity() const
{
    // The fields are joined with the unit separator, so table "a" with key "bc" cannot match table
    // "ab" with key "c". The text is left out, so a line keeps its identity when its wording
    // changes.
    return std::to_string(int(kind)) + '\x1f' + source + '\x1f' + table + '\x1f' + qyzzjgdm + '\x1f' + kdbm + '\x1f' +
           code + '\x1f' + column;
}

std::vector<Item> checklistItems(db::Database& db, const std::vector<quality::Finding>& findings,
                                 const std::string& enterprise)
{
    std::vector<Item> items;
    for (const auto& f : findings)
        if (enterprise.empty() || f.qyzzjgdm == enterprise)
            items.push_back({kindOf(f), f.ruleId(), f.table(), f.qyzzjgdm, f.kdbm, f.code, std::string(f.column),
                             f.message()});
    for (auto& photo : exchange::missingPhotos(db, enterprise))
        items.push_back({Kind::MissingPhoto, "photo", std::move(photo.table), std::move(photo.qyzzjgdm),
                         std::move(photo.kdbm), std::move(photo.code), std::move(photo.column),
                         photo.item + "：没有上传图片，也没有在备注栏填写理由"});
    // Added after the enterprise filter, so it appears for any enterprise.
    addUploadLine(db, items);
    // Two checks of one rule id failing on the same column of a record (the
    // editor's and the year's on a building year) need one visit: one line.
    std::set<std::string> seen;
    // The set's insert fails for an identity already seen, so the first item of each identity
    // stays and later ones go.
    std::erase_if(items, [&seen](const Item& item) { return !seen.insert(item.identity()).second; });
    // Stable, so within a kind the findings keep their order, followed by the photos.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.kind < b.kind; });
    return items;
}

std::vector<Item> evaluateChecklist(db::Database& db, const std::filesystem::path& appDir,
                                    const std::string& enterprise, const std::function<void(double share)>& progress)
{
    const auto findings = quality::checkWithDeliveredRules(db, appDir, {}, progress, enterprise);
    return checklistItems(db, findings, enterprise);
}

std::vector<Line> tickOff(const std::vector<Line>& shown, const std::vector<Item>& fresh)
{
    // Matched entries are erased below, so whatever is left afterwards is new to the list.
    std::map<std::string, const Item*> byIdentity;
    for (const Item& item : fresh)
        byIdentity.emplace(item.identity(), &item);
    std::vector<Line> lines;
    for (const Line& line : shown) {
        const auto now = byIdentity.find(line.item.identity());
        if (now == byIdentity.end()) {
            // Absent from the fresh items: kept with its old text and ticked off.
            lines.push_back({line.item, true});
        } else {
            // Still open: takes the fresh text and is unticked, even if it had been ticked before.
            lines.push_back({*now->second, false});
            byIdentity.erase(now);
        }
    }
    for (const Item& item : fresh) {
        if (!byIdentity.contains(item.identity()))
            continue;
        // Searches from the end for the last line whose kind is not after the new item's. With
        // kinds [MissingPhoto, CheckError] and a new MissingPosition, that line is the photo line,
        // so the item goes between the two. When no line qualifies, base() is begin() and the item
        // goes first.
        const auto after = std::find_if(lines.rbegin(), lines.rend(),
                                        [&item](const Line& line) { return line.item.kind <= item.kind; });
        lines.insert(after.base(), Line{item, false});
    }
    return lines;
}

bool allDone(const std::vector<Line>& lines)
{
    // An empty list counts as all done.
    return std::all_of(lines.begin(), lines.end(), [](const Line& line) { return line.done; });
}

} // namespace veltora::checklist
