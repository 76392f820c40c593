/*
 * A dialog that evaluates the checklist on a background task and lists the lines in a tree,
 * grouped by kind. Each evaluation merges the fresh items with the current lines through
 * checklist::tickOff, and then showLines rebuilds the tree, keeping the current row by item
 * identity. Tree rows point back into lines_ by index. Saves from the RecordOpener, the refresh
 * button, and the closing of the upload or review windows all call evaluate. A request that comes
 * while a task runs is kept in again_ and run once the task finishes.
 */
#include "ui/quality/ChecklistForm.h"
#include "db/Schema.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/Prompter.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/TextConversions.h"
#include "ui/exchange/MakeDataForm.h"
#include "ui/quality/QualityForm.h"
#include "ui/records/RecordOpener.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>
#include <utility>

namespace veltora::ui {

namespace {

// A line's row: the line's index; a group row has none.
constexpr int kLineRole = Qt::UserRole;

// The column order matches kHeadings and the cells array in showLines; Text also places the
// tooltip.
enum Column { Task, Record, Enterprise, Depot, Code, Text };
constexpr const char* kHeadings[] = {"事项", "记录", "企业代码", "库区编码", "仓房或油罐编码", "说明"};

QPushButton* button(const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(name);
    // Without auto-default, Enter goes to the tree's itemActivated and opens a line instead of
    // pressing a button.
    b->setAutoDefault(false);
    return b;
}

QString recordCaption(const checklist::Item& item)
{
    // An item without a table, or with a table that findSurveyTable does not know, gets an empty
    // record cell.
    if (item.table.empty())
        return {};
    const auto* table = db::findSurveyTable(item.table);
    return table ? toQString(table->recordName) : QString();
}

} // namespace

TChecklistForm::TChecklistForm(shell::RunContext& run, db::Database& db, Prompter& prompter,
                               const QString& enterprise, QWidget* parent)
    : QDialog(parent), run_(run), db_(db), prompter_(prompter), enterprise_(toStdString(enterprise)),
      task_(new BackgroundTask(this, db)), opener_(new RecordOpener(run, db, prompter, this))
{
    setObjectName("ChecklistForm");
    // An empty enterprise gives the plain title; otherwise the code follows a dash.
    setWindowTitle(enterprise.isEmpty() ? QString("待办事项") : QString("待办事项 - %1").arg(enterprise));

    tree_ = new QTreeWidget;
    tree_->setObjectName("TreeView1");
    QStringList headings;
    for (const char* heading : kHeadings)
        headings << heading;
    tree_->setHeaderLabels(headings);
    tree_->setUniformRowHeights(true);
    tree_->header()->setStretchLastSection(true);
    // Widths for the first five columns only; the sixth, 说明, stretches to the right edge.
    const int widths[] = {200, 50, 90, 70, 100};
    for (int c = 0; c < int(std::size(widths)); ++c)
        tree_->setColumnWidth(c, widths[c]);

    summary_ = new QLabel;
    summary_->setObjectName("Label1");
    QFont bold = summary_->font();
    bold.setBold(true);
    summary_->setFont(bold);
    progress_ = new QProgressBar;
    progress_->setObjectName("PB");
    // The range is in thousandths: the task's share from 0 to 1 is scaled by 1000, so 0.4237 shows
    // as 423.
    progress_->setRange(0, 1000);
    progress_->hide();
    refreshButton_ = button("BitBtn1", "刷新");
    backButton_ = button("BitBtn3", "返回");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(summary_, 1);
    buttons->addWidget(progress_, 1);
    buttons->addWidget(refreshButton_);
    buttons->addWidget(backButton_);

    auto* hint = new QLabel("双击一行（或按回车）打开该记录；保存后该行自动勾掉。");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(tree_, 1);
    layout->addLayout(buttons);
    resize(900, 600); // within a 1024×768 screen

    // Enter and double-click both emit itemActivated; guarded hands any failure in openLine to the
    // prompter.
    connect(tree_, &QTreeWidget::itemActivated, this, guarded(prompter_, this, &TChecklistForm::openLine));
    connect(opener_, &RecordOpener::saved, this, &TChecklistForm::evaluate);
    connect(refreshButton_, &QPushButton::clicked, this, &TChecklistForm::evaluate);
    connect(backButton_, &QPushButton::clicked, this, &QDialog::close);
    connect(task_, &BackgroundTask::progressed, this, [this](double share) { progress_->setValue(int(share * 1000)); });
    connect(task_, &BackgroundTask::runningChanged, this, &TChecklistForm::setBusy);
    connect(task_, &BackgroundTask::finished, this, [this] {
        // std::exchange reads and clears the flag in one step, so a pending request runs one more
        // evaluation and no more.
        if (std::exchange(again_, false))
            evaluate();
    });
    evaluate();
}

bool TChecklistForm::isEvaluating() const { return task_->isRunning(); }

void TChecklistForm::evaluate()
{
    const bool started = task_->start(
        BackgroundTask::Kind::ReadsOnly,
        [appDir = run_.appDir, enterprise = enterprise_](db::Database& db, const TaskControl& control) {
            return checklist::evaluateChecklist(db, appDir, enterprise,
                                                [&control](double share) { control.progress(share); });
        },
        [this](const std::vector<checklist::Item>& fresh) {
            // The current row stays current: found again by its line's identity.
            const QTreeWidgetItem* current = tree_->currentItem();
            // Only a child row has a line; with a group row or no selection, nothing is kept
            // current. The identity is read from the old lines_ before tickOff replaces it,
            // because the row's index refers to that list.
            const std::string currentLine = current && current->parent()
                                                ? lines_.at(current->data(0, kLineRole).toULongLong()).item.identity()
                                                : std::string();
            lines_ = checklist::tickOff(lines_, fresh);
            showLines(currentLine);
            emit evaluated();
        },
        [this](const std::exception_ptr& failure) { reportFailure(prompter_, this, failure); });
    // A start refused while a task runs is remembered, and the finished handler runs it.
    if (!started)
        again_ = true;
}

void TChecklistForm::showLines(const std::string& currentLine)
{
    // Item signals stay blocked while the tree is cleared and refilled, so rebuilt rows do not
    // reach itemActivated.
    const QSignalBlocker quiet(tree_);
    tree_->clear();
    std::map<checklist::Kind, QTreeWidgetItem*> groups;
    std::map<checklist::Kind, int> open;
    QTreeWidgetItem* selected = nullptr;
    int left = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const checklist::Line& line = lines_[i];
        const checklist::Item& it = line.item;
        // operator[] inserts a null pointer for a kind not seen before, and the group row is then
        // made; group rows come out in the order in which each kind first occurs in lines_.
        auto& group = groups[it.kind];
        if (!group) {
            group = new QTreeWidgetItem(tree_);
            group->setFirstColumnSpanned(true);
        }
        auto* row = new QTreeWidgetItem(group);
        const QString cells[] = {toQString(checklist::kindTitle(it.kind)), recordCaption(it), toQString(it.qyzzjgdm),
                                 toQString(it.kdbm), toQString(it.code), toQString(it.text)};
        for (int c = 0; c < int(std::size(cells)); ++c)
            row->setText(c, cells[c]);
        row->setToolTip(Text, cells[Text]); // a long text is cut at the window's edge
        // Column 0 keeps the index into lines_; openLine and evaluate read it back to find the
        // row's line.
        row->setData(0, kLineRole, qulonglong(i));
        // Ticked by the evaluation, not by a click.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        row->setCheckState(0, line.done ? Qt::Checked : Qt::Unchecked);
        if (line.done) {
            row->setText(Task, cells[Task] + "（已完成）");
            for (int c = 0; c < int(std::size(cells)); ++c)
                row->setForeground(c, QBrush(Qt::gray));
        } else {
            // Only open lines count toward the group's 待办 and the summary; done lines still count
            // in the group total through childCount.
            ++open[it.kind];
            ++left;
        }
        // Matched by identity rather than by index, since tickOff can give the line a new
        // position.
        if (!currentLine.empty() && it.identity() == currentLine)
            selected = row;
    }
    for (auto& [kind, group] : groups) {
        // A kind with 5 rows, 2 of them done, reads as its title plus （待办 3 项，共 5 项）.
        group->setText(0, QString("%1（待办 %2 项，共 %3 项）")
                              .arg(toQString(checklist::kindTitle(kind)))
                              .arg(open[kind])
                              .arg(group->childCount()));
        group->setExpanded(true);
    }
    if (selected)
        tree_->setCurrentItem(selected);
    summary_->setText(left == 0 ? QString("全部完成") : QString("尚有 %1 项待办").arg(left));
}

void TChecklistForm::openLine(QTreeWidgetItem* item)
{
    // A group row, or no item at all, has no line to open.
    if (!item || !item->parent())
        return;
    const checklist::Item& it = lines_.at(item->data(0, kLineRole).toULongLong()).item;
    // The upload line opens the make-data window instead of a record editor.
    if (it.kind == checklist::Kind::Upload)
        return openMakeData();
    const auto kind = recordKindOfTable(it.table);
    // A table that maps to no record kind opens nothing.
    if (!kind)
        return;
    opener_->open({*kind, toQString(it.qyzzjgdm), toQString(it.kdbm), toQString(it.code)}, toQString(it.column));
}

void TChecklistForm::openMakeData()
{
    // Owned by this dialog and deleted when closed. The finished signal of this window, and of any
    // quality review it asks for, evaluates again, so the list follows what those windows changed.
    auto* form = new TMakeDataForm(run_, db_, prompter_, this);
    form->setAttribute(Qt::WA_DeleteOnClose);
    connect(form, &TMakeDataForm::qualityReviewRequested, this, [this] {
        auto* review = new TQualityForm(run_, db_, prompter_, this);
        review->setAttribute(Qt::WA_DeleteOnClose);
        connect(review, &QDialog::finished, this, &TChecklistForm::evaluate);
        review->open();
    });
    connect(form, &QDialog::finished, this, &TChecklistForm::evaluate);
    form->open();
}

void TChecklistForm::setBusy(bool busy)
{
    // Reset to zero so a new run does not start from the last run's bar; the summary and the bar
    // take turns in one place.
    progress_->setValue(0);
    progress_->setVisible(busy);
    summary_->setVisible(!busy);
    refreshButton_->setEnabled(!busy);
}

} // namespace veltora::ui
