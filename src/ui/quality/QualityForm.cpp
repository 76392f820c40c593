#include "ui/quality/QualityForm.h"
#include "quality/FindingFiles.h"
#include "quality/QualityCheck.h"
#include "reports/SummaryLevel.h"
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

#include <map>

namespace veltora::ui {

namespace {

constexpr const char* kAll = "全部";
constexpr int kFindingRole = Qt::UserRole;

QPushButton* button(const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(name);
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
    severity_->addItems({kAll, "错误", "警告"});
    rule_ = new QComboBox;
    rule_->setObjectName("ComboBox2");
    rule_->addItem(kAll);
    rule_->setMinimumWidth(180);
    region_ = new QLineEdit;
    region_->setObjectName("Edit1");
    region_->setPlaceholderText("如 41 或 4101");
    region_->setMaxLength(6);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel("级别："));
    filters->addWidget(severity_);
    filters->addWidget(new QLabel("规则："));
    filters->addWidget(rule_);
    filters->addWidget(new QLabel("行政区划代码："));
    filters->addWidget(region_);
    filters->addStretch();

    tree_ = new QTreeWidget;
    tree_->setObjectName("TreeView1");
    QStringList headings;
    for (auto column : quality::kFindingColumns)
        headings << toQString(column);
    tree_->setHeaderLabels(headings);
    tree_->setUniformRowHeights(true);
    tree_->header()->setStretchLastSection(true);
    const int widths[] = {190, 50, 90, 90, 70, 100, 80};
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
    resize(1100, 640);

    connect(severity_, &QComboBox::currentIndexChanged, this, &TQualityForm::showFindings);
    connect(rule_, &QComboBox::currentIndexChanged, this, &TQualityForm::showFindings);
    connect(region_, &QLineEdit::textChanged, this, &TQualityForm::showFindings);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, guarded(prompter_, this, &TQualityForm::openFinding));
    connect(opener_, &RecordOpener::saved, this, &TQualityForm::check);
    connect(checkButton_, &QPushButton::clicked, this, &TQualityForm::check);
    connect(saveButton_, &QPushButton::clicked, this, guarded(prompter_, this, &TQualityForm::saveWorkbook));
    connect(backButton_, &QPushButton::clicked, this, &QDialog::close);
    connect(task_, &BackgroundTask::progressed, this, [this](double share) { progress_->setValue(int(share * 1000)); });
    connect(task_, &BackgroundTask::runningChanged, this, &TQualityForm::setBusy);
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
            return quality::checkWithDeliveredRules(db, appDir, scope,
                                                    [&control](double share) { control.progress(share); });
        },
        [this](std::vector<quality::Finding> findings) {
            findings_ = std::move(findings);
            const QString chosen = rule_->currentText();
            rule_->blockSignals(true);
            rule_->clear();
            rule_->addItem(kAll);
            for (const quality::Finding* f : quality::inRuleOrder(findings_))
                if (rule_->findText(toQString(f->ruleId())) < 0)
                    rule_->addItem(toQString(f->ruleId()));
            rule_->setCurrentIndex(std::max(0, rule_->findText(chosen)));
            rule_->blockSignals(false);
            showFindings();
            emit checked();
        },
        [this](const std::exception_ptr& failure) { reportFailure(prompter_, this, failure); });
}

void TQualityForm::showFindings()
{
    const int severity = severity_->currentIndex();
    const std::string rule = rule_->currentIndex() > 0 ? toStdString(rule_->currentText()) : std::string();
    const std::string region = toStdString(region_->text().trimmed());
    tree_->clear();
    std::map<std::string, QTreeWidgetItem*> groups;
    std::size_t shown = 0, errors = 0;
    for (const quality::Finding* listed : quality::inRuleOrder(findings_)) {
        const auto& f = *listed;
        const auto i = std::size_t(listed - findings_.data());
        if ((severity == 1 && f.severity() != quality::Severity::Error) ||
            (severity == 2 && f.severity() != quality::Severity::Warning) || (!rule.empty() && f.ruleId() != rule) ||
            !f.region.starts_with(region))
            continue;
        ++shown;
        errors += f.severity() == quality::Severity::Error;
        auto& group = groups[f.ruleId()];
        if (!group) {
            group = new QTreeWidgetItem(tree_);
            group->setFirstColumnSpanned(true);
        }
        if (group->childCount() >= kListedPerRule) {
            group->setData(0, kFindingRole + 1, group->data(0, kFindingRole + 1).toInt() + 1);
            continue;
        }
        auto* item = new QTreeWidgetItem(group);
        const auto cells = quality::findingCells(f);
        for (int c = 0; c < int(cells.size()); ++c)
            item->setText(c, toQString(cells[std::size_t(c)]));
        item->setData(0, kFindingRole, qulonglong(i));
    }
    for (auto& [id, group] : groups) {
        const int unlisted = group->data(0, kFindingRole + 1).toInt();
        const int count = group->childCount() + unlisted;
        QString text = QString("%1（%2 条）").arg(toQString(id)).arg(count);
        if (unlisted > 0)
            text += QString("，列出前 %1 条，全部见保存的工作簿").arg(kListedPerRule);
        group->setText(0, text);
    }
    summary_->setText(QString("共 %1 条：错误 %2 条，警告 %3 条").arg(shown).arg(errors).arg(shown - errors));
}

void TQualityForm::openFinding(QTreeWidgetItem* item)
{
    if (!item || !item->parent())
        return;
    const auto& f = findings_.at(std::size_t(item->data(0, kFindingRole).toULongLong()));
    const auto kind = recordKindOfTable(f.table());
    if (!kind)
        return;
    opener_->open({*kind, toQString(f.qyzzjgdm), toQString(f.kdbm), toQString(f.code)}, toQString(f.column));
}

void TQualityForm::saveWorkbook()
{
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
    progress_->setValue(0);
    progress_->setVisible(busy);
    summary_->setVisible(!busy);
    for (auto* b : {checkButton_, saveButton_})
        b->setEnabled(!busy);
}

} // namespace veltora::ui
