/*
 * A dialog that runs the delivered quality rules on a background task and shows the findings in a
 * tree grouped by rule, filtered by severity, rule and region. check runs every rule again.
 * recheck runs only for the enterprises a save from the RecordOpener touched and splices their
 * findings into findings_. Requests made while a task runs wait in waiting_ and are de-duplicated
 * when it finishes. showFindings rebuilds the tree from findings_ for each change of filter or
 * result, putting back the opened groups and the selected row remembered by rememberSelection.
 * Rows hold indices into findings_.
 */
#include "ui/quality/QualityForm.h"
#include "model/Regions.h"
#include "quality/FindingFiles.h"
#include "quality/QualityCheck.h"
#include "reports/SummaryLevel.h"
#include "text/Validators.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/Prompter.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/TextConversions.h"
#include "ui/records/RecordOpener.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <QSignalBlocker>

#include <algorithm>
#include <map>

namespace veltora::ui {

namespace {

// The label of the first entry in the severity and rule boxes; it stands for no filter.
constexpr const char* kAll = "全部";
// A finding row: the finding's index; a group: its rule id, the findings not
// listed and the rule's title.
constexpr int kFindingRole = Qt::UserRole;
// On a group row: how many findings passed the filters but were not listed under it.
constexpr int kUnlistedRole = Qt::UserRole + 1;
// On a group row: the rule title, read back when the group's count text is written.
constexpr int kTitleRole = Qt::UserRole + 2;

// The window's columns: what the clerk reads, the ids stay in the saved files.
enum Column { RuleTitle, Severity, Record, Enterprise, EnterpriseName, Province, Depot, Code, Field, Message };
// The heading order must follow the Column enum, as the cells array in showFindings does.
constexpr const char* kHeadings[] = {"规则", "级别", "记录", "企业代码", "企业名称", "省", "库区编码", "仓房或油罐编码", "字段", "说明"};

// Names one finding across checks: the same fault of the same record.
std::string findingKey(const quality::Finding& f)
{
    // The fields are joined with 0x1F, so ("ab","c") and ("a","bc") give different keys as long as
    // no field holds that character.
    return f.ruleId() + '\x1f' + f.table() + '\x1f' + f.qyzzjgdm + '\x1f' + f.kdbm + '\x1f' + f.code + '\x1f' +
           std::string(f.column) + '\x1f' + f.detail;
}

// The region filter as code prefixes: the digits typed, or the codes of the
// provinces, cities and counties whose names hold the text.
std::vector<std::string> regionPrefixes(db::Database& db, const std::string& typed)
{
    // Empty text gives one empty prefix, which every region starts with, so nothing is filtered
    // out. Digits are used as typed, as in 4101. A name that matches no region gives no prefixes,
    // and every finding is then hidden.
    if (typed.empty() || text::IsDigitsOnly(typed))
        return {typed};
    return model::Regions(db).codePrefixesNamed(typed);
}

QPushButton* button(const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(name);
    // Without auto-default, Enter in the region edit does not press a button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TQualityForm::TQualityForm(shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent)
    : QDialog(parent), run_(run), db_(db), prompter_(prompter), task_(new BackgroundTask(this, db)),
      opener_(new RecordOpener(run, db, prompter, this))
{
    setObjectName("QualityForm");
    setWindowTitle("数据质量检查");

    severity_ = new QComboBox;
    severity_->setObjectName("ComboBox1");
    // Index 0 shows all, 1 errors only and 2 warnings only; passesFilters reads these indices.
    severity_->addItems({kAll, "错误", "警告"});
    rule_ = new QComboBox;
    rule_->setObjectName("ComboBox2");
    rule_->addItem(kAll);
    rule_->setMinimumWidth(180);
    region_ = new QLineEdit;
    region_->setObjectName("Edit1");
    region_->setPlaceholderText("代码或名称，如 4101 或 郑州");
    region_->setMaxLength(20);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel("级别："));
    filters->addWidget(severity_);
    filters->addWidget(new QLabel("规则："));
    filters->addWidget(rule_);
    filters->addWidget(new QLabel("地区："));
    filters->addWidget(region_);
    filters->addStretch();

    tree_ = new QTreeWidget;
    tree_->setObjectName("TreeView1");
    QStringList headings;
    for (const char* heading : kHeadings)
        headings << heading;
    tree_->setHeaderLabels(headings);
    tree_->setUniformRowHeights(true);
    tree_->header()->setStretchLastSection(true);
    // Widths for the first nine columns; the tenth, 说明, stretches.
    const int widths[] = {170, 40, 40, 90, 180, 70, 60, 90, 100};
    for (int c = 0; c < int(std::size(widths)); ++c)
        tree_->setColumnWidth(c, widths[c]);

    summary_ = new QLabel;
    summary_->setObjectName("Label1");
    progress_ = new QProgressBar;
    progress_->setObjectName("PB");
    progress_->setRange(0, 1000);
    progress_->hide();
    checkButton_ = button("BitBtn1", "重新检查");
    saveButton_ = button("BitBtn2", "保存为Excel");
    backButton_ = button("BitBtn3", "返回");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(summary_, 1);
    buttons->addWidget(progress_, 1);
    buttons->addWidget(checkButton_);
    buttons->addWidget(saveButton_);
    buttons->addWidget(backButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(tree_, 1);
    layout->addLayout(buttons);
    resize(1000, 640); // within a 1024×768 screen; the grid scrolls sideways

    connect(severity_, &QComboBox::currentIndexChanged, this, &TQualityForm::showFindings);
    connect(rule_, &QComboBox::currentIndexChanged, this, &TQualityForm::showFindings);
    // Each keystroke rebuilds the tree, and for text that is not digits it also looks up region
    // names in the database.
    connect(region_, &QLineEdit::textChanged, this, &TQualityForm::showFindings);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, guarded(prompter_, this, &TQualityForm::openFinding));
    connect(tree_, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* group) { openGroups_.insert(toStdString(group->data(0, kFindingRole).toString())); });
    connect(tree_, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* group) { openGroups_.erase(toStdString(group->data(0, kFindingRole).toString())); });
    // Selection changes are recorded as they happen, so a rebuild can put the row back after its
    // items have been deleted.
    connect(tree_, &QTreeWidget::currentItemChanged, this, &TQualityForm::rememberSelection);
    // The enterprise of the finding and, when the save changed its code, the new one.
    connect(opener_, &RecordOpener::saved, this, [this](const QString& saved) {
        std::vector<std::string> codes{openedEnterprise_};
        // A finding of enterprise A saved under a new code B gives codes {A, B}; saved under A, it
        // gives {A} alone.
        if (toStdString(saved) != openedEnterprise_)
            codes.push_back(toStdString(saved));
        recheck(codes);
    });
    connect(checkButton_, &QPushButton::clicked, this, &TQualityForm::check);
    connect(saveButton_, &QPushButton::clicked, this, guarded(prompter_, this, &TQualityForm::saveWorkbook));
    connect(backButton_, &QPushButton::clicked, this, &QDialog::close);
    connect(task_, &BackgroundTask::progressed, this, [this](double share) { progress_->setValue(int(share * 1000)); });
    connect(task_, &BackgroundTask::runningChanged, this, &TQualityForm::setBusy);
    connect(task_, &BackgroundTask::finished, this, [this] {
        if (waiting_.empty())
            return;
        // waiting_ is emptied before recheck, so codes that recheck queues afresh start from an
        // empty list.
        std::vector<std::string> codes = std::move(waiting_);
        waiting_.clear();
        // Saves of A, B and A made while busy recheck A and B once each.
        std::sort(codes.begin(), codes.end());
        codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
        recheck(codes);
    });
    check();
}

bool TQualityForm::isChecking() const { return task_->isRunning(); }

void TQualityForm::check()
{
    // The enterprise edition checks everything it holds: its own data.
    const shell::SummaryScope scope = run_.settings.summaryEdition() ? run_.scope : shell::SummaryScope{};
    const std::filesystem::path appDir = run_.appDir;
    task_->start(
        BackgroundTask::Kind::ReadsOnly,
        [scope, appDir](db::Database& db, const TaskControl& control) {
            Checked result;
            // Progress shares come back through control and reach the bar through the progressed
            // signal.
            result.findings = quality::checkWithDeliveredRules(db, appDir, scope,
                                                               [&control](double share) { control.progress(share); });
            // Enterprise names are looked up on the task as well, only for the codes that the
            // findings carry.
            result.names = quality::enterpriseNames(db, result.findings);
            return result;
        },
        [this](Checked result) {
            // The whole result replaces the old one; listRules runs before showFindings because
            // passesFilters reads the rule box.
            findings_ = std::move(result.findings);
            names_ = std::move(result.names);
            listRules();
            showFindings();
            emit checked();
        },
        [this](const std::exception_ptr& failure) { reportFailure(prompter_, this, failure); });
}

void TQualityForm::recheck(const std::vector<std::string>& codes)
{
    const shell::SummaryScope scope = run_.settings.summaryEdition() ? run_.scope : shell::SummaryScope{};
    const std::filesystem::path appDir = run_.appDir;
    const bool started = task_->start(
        BackgroundTask::Kind::ReadsOnly,
        [scope, appDir, codes](db::Database& db, const TaskControl&) {
            std::vector<Checked> results;
            for (const auto& code : codes) {
                Checked& one = results.emplace_back();
                // Codes are checked one at a time and in order, with no progress reports, so
                // results[i] belongs to codes[i].
                one.findings = quality::checkWithDeliveredRules(db, appDir, scope, {}, code);
                one.names = quality::enterpriseNames(db, one.findings);
            }
            return results;
        },
        [this, codes](std::vector<Checked> results) {
            // The index pairing relies on the work lambda filling results in the order of codes.
            for (std::size_t i = 0; i < codes.size(); ++i) {
                quality::replaceFindingsOf(findings_, codes[i], std::move(results[i].findings));
                names_.merge(results[i].names);
            }
            listRules();
            showFindings();
            emit checked();
        },
        [this](const std::exception_ptr& failure) { reportFailure(prompter_, this, failure); });
    // A save while the window is busy: checked once the running work is done.
    if (!started)
        waiting_.insert(waiting_.end(), codes.begin(), codes.end());
}

void TQualityForm::listRules()
{
    // The rule id chosen is read before clearing and looked up again after. A rule with no
    // findings left falls back to 全部, because findData gives -1 and std::max makes it 0.
    const QString chosen = rule_->currentData().toString();
    // The index changes while the box is refilled do not call showFindings; the caller shows the
    // findings itself afterwards.
    const QSignalBlocker quiet(rule_);
    rule_->clear();
    rule_->addItem(kAll);
    // One entry for each rule id, in rule order; findData skips ids already added.
    for (const quality::Finding* f : quality::inRuleOrder(findings_))
        if (rule_->findData(toQString(f->ruleId())) < 0)
            rule_->addItem(toQString(f->title()), toQString(f->ruleId()));
    rule_->setCurrentIndex(std::max(0, rule_->findData(chosen)));
}

bool TQualityForm::passesFilters(const quality::Finding& f, const std::vector<std::string>& regions) const
{
    // A finding of the other severity is left out; index 0 lets both through.
    const int severity = severity_->currentIndex();
    if ((severity == 1 && f.severity() != quality::Severity::Error) ||
        (severity == 2 && f.severity() != quality::Severity::Warning))
        return false;
    // Index 0 is 全部; any other entry's data is a rule id that must match.
    if (rule_->currentIndex() > 0 && toQString(f.ruleId()) != rule_->currentData().toString())
        return false;
    // A finding passes when its region starts with any of the prefixes.
    return std::any_of(regions.begin(), regions.end(),
                       [&f](const std::string& prefix) { return f.region.starts_with(prefix); });
}

void TQualityForm::rememberSelection()
{
    QTreeWidgetItem* item = tree_->currentItem();
    // A group row, or no current item, clears the remembered selection.
    if (!item || !item->parent()) {
        selectedFinding_.clear();
        selectedGroup_.clear();
        selectedRow_ = -1;
        return;
    }
    // The selection is kept as a key, a group id and a row, not as an item or an index, because
    // the rebuild deletes the items and a recheck can change findings_.
    selectedFinding_ = findingKey(findings_.at(std::size_t(item->data(0, kFindingRole).toULongLong())));
    selectedGroup_ = toStdString(item->parent()->data(0, kFindingRole).toString());
    selectedRow_ = item->parent()->indexOfChild(item);
}

void TQualityForm::showFindings()
{
    // The region prefixes are worked out once for each rebuild, not once for each finding.
    const auto regions = regionPrefixes(db_, toStdString(region_->text().trimmed()));
    // Rebuilt quietly: the groups opened and the row selected are put back below.
    const QSignalBlocker quiet(tree_);
    tree_->clear();
    std::map<std::string, QTreeWidgetItem*> groups;
    std::vector<QTreeWidgetItem*> inOrder;
    QTreeWidgetItem* selected = nullptr;
    std::size_t shown = 0, errors = 0;
    // Walking in rule order makes the groups, and the rows in each group, come out rule by rule.
    for (const quality::Finding* listed : quality::inRuleOrder(findings_)) {
        const auto& f = *listed;
        if (!passesFilters(f, regions))
            continue;
        ++shown;
        // The bool adds 1 for each error; warnings are worked out later as shown − errors.
        errors += f.severity() == quality::Severity::Error;
        auto& group = groups[f.ruleId()];
        if (!group) {
            group = new QTreeWidgetItem(tree_);
            group->setFirstColumnSpanned(true);
            group->setData(0, kFindingRole, toQString(f.ruleId()));
            group->setData(0, kTitleRole, toQString(f.title()));
            inOrder.push_back(group);
        }
        // A group lists at most kListedPerRule rows. Each further finding only raises the group's
        // unlisted count, which starts as an invalid QVariant and reads as 0.
        if (group->childCount() >= kListedPerRule) {
            group->setData(0, kUnlistedRole, group->data(0, kUnlistedRole).toInt() + 1);
            continue;
        }
        auto* item = new QTreeWidgetItem(group);
        const auto name = names_.find(f.qyzzjgdm);
        const QString cells[] = {
            toQString(f.title()),
            toQString(quality::severityText(f.severity())),
            toQString(f.recordCaption()),
            toQString(f.qyzzjgdm),
            name == names_.end() ? QString() : toQString(name->second.name),
            name == names_.end() ? QString() : toQString(name->second.province),
            toQString(f.kdbm),
            toQString(f.code),
            f.column.empty() ? QString() : toQString(f.columnCaption()),
            toQString(f.message()),
        };
        for (int c = 0; c < int(std::size(cells)); ++c)
            item->setText(c, cells[c]);
        // The pointer's offset from findings_.data() is the finding's index; openFinding and
        // rememberSelection read it back.
        item->setData(0, kFindingRole, qulonglong(listed - findings_.data()));
        if (!selectedFinding_.empty() && findingKey(f) == selectedFinding_)
            selected = item;
    }
    for (QTreeWidgetItem* group : inOrder) {
        const std::string id = toStdString(group->data(0, kFindingRole).toString());
        const int unlisted = group->data(0, kUnlistedRole).toInt();
        // With kListedPerRule = N, a rule with N + 5 findings reads （N+5 条） and then the 列出前 N 条
        // note.
        const int count = group->childCount() + unlisted;
        QString text = QString("%1（%2 条）").arg(group->data(0, kTitleRole).toString()).arg(count);
        if (unlisted > 0)
            text += QString("，列出前 %1 条，全部见保存的工作簿").arg(kListedPerRule);
        group->setText(0, text);
        // A group with a single finding opens by itself; any other group opens only if it was open
        // before.
        group->setExpanded(count == 1 || openGroups_.contains(id));
        // The selected finding is gone (mended): its neighbour in the group takes its place.
        if (!selected && id == selectedGroup_ && group->childCount() > 0) {
            // If the third row (index 2) of a group is mended away and the group now has two rows,
            // the new last row, index 1, is selected.
            selected = group->child(std::min(selectedRow_, group->childCount() - 1));
            group->setExpanded(true);
        }
    }
    if (selected) {
        tree_->setCurrentItem(selected);
        // Scrolled into view, because a rebuild can move the row far from where it was.
        tree_->scrollToItem(selected);
    }
    // The counts include findings that were not listed, since shown grows before the per-rule cap
    // is applied.
    summary_->setText(QString("共 %1 条：错误 %2 条，警告 %3 条").arg(shown).arg(errors).arg(shown - errors));
}

void TQualityForm::openFinding(QTreeWidgetItem* item)
{
    // Group rows carry a rule id, not a finding index, so they open nothing.
    if (!item || !item->parent())
        return;
    const auto& f = findings_.at(std::size_t(item->data(0, kFindingRole).toULongLong()));
    const auto kind = recordKindOfTable(f.table());
    if (!kind)
        return;
    // Remembered for the saved handler, which rechecks this enterprise together with the code that
    // the save reports.
    openedEnterprise_ = f.qyzzjgdm;
    opener_->open({*kind, toQString(f.qyzzjgdm), toQString(f.kdbm), toQString(f.code)}, toQString(f.column));
}

void TQualityForm::saveWorkbook()
{
    // With no findings there is nothing to write, and the file dialog is not shown.
    if (findings_.empty()) {
        prompter_.message(this, Icon::Information, "提示", "没有检查结果可保存。");
        return;
    }
    // The name carries the scope checked: the enterprise edition has none.
    const shell::SummaryScope scope = run_.settings.summaryEdition() ? run_.scope : shell::SummaryScope{};
    const QString name = QString::fromStdString(reports::scopeName(scope)) + "数据质量检查.xlsx";
    const QString file = prompter_.saveFile(this, "保存检查结果", "Excel文件(*.xlsx)", name, "xlsx");
    if (file.isEmpty())
        return;
    // The task gets its own copy of all findings, not only the filtered or listed ones, so a check
    // that comes later does not change what is being written.
    const auto findings = findings_;
    task_->start(
        BackgroundTask::Kind::Writes,
        [findings, target = toPath(file)](db::Database&, const TaskControl&) {
            quality::writeFindingsWorkbook(findings, target);
        },
        [this] { prompter_.message(this, Icon::Information, "提示", "检查结果已保存。"); },
        [this](const std::exception_ptr& failure) { reportFailure(prompter_, this, failure); });
}

void TQualityForm::setBusy(bool busy)
{
    // Back stays enabled while busy; only the check and save buttons wait for the task.
    progress_->setValue(0);
    progress_->setVisible(busy);
    summary_->setVisible(!busy);
    for (auto* b : {checkButton_, saveButton_})
        b->setEnabled(!busy);
}

} // namespace veltora::ui
