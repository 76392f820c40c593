/*
 * Builds the custom search dialog and steps its controls through composing a condition. The user
 * picks a catalogue item, checks a comparison, types a value and adds the term, then picks a
 * joiner before the next term. Each step enables only the controls the next step needs, so terms
 * and joiners alternate in condition_. ButtonOkClick emits applied only for a complete condition.
 * openSearchWindow opens the dialog without blocking and hands its SqlCondition and shown text to
 * the caller's callback.
 */
#include "ui/records/SearchForm.h"
#include "ui/common/KeyFilter.h"
#include "ui/common/Prompter.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

// Indexed like the comparison buttons, so button i selects kComparisons[i]. The order must match
// RadioButton1 to RadioButton5 (=, >, <, >=, <=).
constexpr search::Comparison kComparisons[] = {search::Comparison::Equal, search::Comparison::Greater,
                                               search::Comparison::Less, search::Comparison::GreaterEqual,
                                               search::Comparison::LessEqual};

QRadioButton* radio(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QRadioButton(QString::fromUtf8(caption), parent);
    button->setObjectName(name);
    return button;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    return b;
}

} // namespace

TSearchForm::TSearchForm(const std::filesystem::path& appDir, const std::string& table, Prompter& prompter,
                         QWidget* parent)
    : QDialog(parent), prompter_(prompter)
{
    setObjectName("SearchForm");
    setWindowTitle("自定义查询");
    ZBX = new QListWidget(this);
    ZBX->setObjectName("ZBX");
    RadioButton1 = radio(this, "RadioButton1", "=");
    RadioButton2 = radio(this, "RadioButton2", ">");
    RadioButton3 = radio(this, "RadioButton3", "<");
    RadioButton4 = radio(this, "RadioButton4", ">=");
    RadioButton5 = radio(this, "RadioButton5", "<=");
    RadioButton6 = radio(this, "RadioButton6", "并且");
    RadioButton7 = radio(this, "RadioButton7", "或者");
    // The joiners act when clicked and are cleared again, so they are not exclusive.
    RadioButton6->setAutoExclusive(false);
    RadioButton7->setAutoExclusive(false);
    // The group makes the five comparison buttons exclusive among themselves, with ids 0 to 4
    // matching kComparisons.
    auto* comparisons = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i)
        comparisons->addButton(comparisonButton(i), i);
    Val = new QLineEdit(this);
    Val->setObjectName("Val");
    Button2 = button(this, "Button2", "添加条件");
    SQL = new QPlainTextEdit(this);
    SQL->setObjectName("SQL");
    SQL->setReadOnly(true);
    ButtonOk = button(this, "ButtonOk", "确定");
    Button3 = button(this, "Button3", "取消");

    auto* compareRow = new QHBoxLayout;
    for (int i = 0; i < 5; ++i)
        compareRow->addWidget(comparisonButton(i));
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(new QLabel("值：", this));
    valueRow->addWidget(Val);
    valueRow->addWidget(Button2);
    auto* joinRow = new QHBoxLayout;
    joinRow->addWidget(RadioButton6);
    joinRow->addWidget(RadioButton7);
    joinRow->addStretch();
    auto* right = new QVBoxLayout;
    right->addLayout(compareRow);
    right->addLayout(valueRow);
    right->addLayout(joinRow);
    right->addWidget(SQL);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOk);
    buttons->addWidget(Button3);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(ZBX, 1);
    layout->addLayout(right, 2);
    resize(640, 380);

    // With an empty table name no catalogue is read, so the list stays empty and adding a term
    // only shows the "请选择指标项！" prompt.
    if (!table.empty())
        catalogue_ = search::readSearchCatalogue(search::searchCatalogueWorkbook(appDir), table);
    for (const auto& item : catalogue_.items)
        ZBX->addItem(QString::fromStdString(item.label));
    // Starting state: the joiners wait for a first term, "=" is preselected, and the condition
    // text is empty.
    RadioButton6->setEnabled(false);
    RadioButton7->setEnabled(false);
    RadioButton1->setChecked(true);
    SQL->clear();

    connect(ZBX, &QListWidget::itemClicked, this, &TSearchForm::ZBXClick);
    connect(Button2, &QPushButton::clicked, this, &TSearchForm::Button2Click);
    connect(RadioButton6, &QRadioButton::clicked, this, [this] { joinerClick(search::Joiner::And); });
    connect(RadioButton7, &QRadioButton::clicked, this, [this] { joinerClick(search::Joiner::Or); });
    connect(ButtonOk, &QPushButton::clicked, this, &TSearchForm::ButtonOkClick);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

QRadioButton* TSearchForm::comparisonButton(int index) const
{
    QRadioButton* buttons[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5};
    return buttons[index];
}

void TSearchForm::setComparisonsEnabled(bool enabled)
{
    for (int i = 0; i < 5; ++i)
        comparisonButton(i)->setEnabled(enabled);
}

void TSearchForm::ZBXClick()
{
    // A click outside the catalogue's rows is ignored.
    const int row = ZBX->currentRow();
    if (row < 0 || row >= static_cast<int>(catalogue_.items.size()))
        return;
    const bool numeric = catalogue_.items[static_cast<std::size_t>(row)].numeric();
    // The comparison buttons are enabled only for numeric items, and the value field then gets a
    // decimal key filter instead of accepting any key.
    setComparisonsEnabled(numeric);
    setKeyFilter(Val, numeric ? KeyFilter::decimal(2) : KeyFilter::any());
    // Cleared because a value typed for the previous item may not suit the new item's filter.
    Val->clear();
}

void TSearchForm::Button2Click()
{
    const int row = ZBX->currentRow();
    if (row < 0 || row >= static_cast<int>(catalogue_.items.size())) {
        prompter_.information(this, "提示消息", "请选择指标项！");
        return;
    }
    const auto& item = catalogue_.items[static_cast<std::size_t>(row)];
    const std::string value = Val->text().toStdString();
    // A blank or all-space value is refused. A numeric item also needs a value that isNumericValue
    // accepts.
    if (Val->text().trimmed().isEmpty() || (item.numeric() && !search::isNumericValue(value))) {
        prompter_.information(this, "提示消息", "请输入条件！");
        return;
    }
    // Equal is the default. A checked comparison button overrides it by its index in kComparisons.
    search::SearchTerm term{item, search::Comparison::Equal, value};
    for (int i = 0; i < 5; ++i)
        if (comparisonButton(i)->isChecked())
            term.comparison = kComparisons[i];
    condition_.add(std::move(term));
    showCondition();
    // After a term, only a joiner or ButtonOk can follow. The item list, comparisons and add
    // button are disabled, and both joiners are enabled and unchecked.
    RadioButton6->setEnabled(true);
    RadioButton7->setEnabled(true);
    RadioButton6->setChecked(false);
    RadioButton7->setChecked(false);
    setComparisonsEnabled(false);
    ZBX->setEnabled(false);
    Button2->setEnabled(false);
    ButtonOk->setEnabled(true);
}

void TSearchForm::joinerClick(search::Joiner joiner)
{
    // A joiner is taken only when condition_ reports itself complete; otherwise the click changes
    // nothing.
    if (!condition_.complete())
        return;
    condition_.add(joiner);
    showCondition();
    RadioButton6->setEnabled(false);
    RadioButton7->setEnabled(false);
    Button2->setEnabled(true);
    setComparisonsEnabled(true);
    ZBX->setEnabled(true);
    // A term must follow the joiner, and ButtonOk stays disabled until Button2Click adds one, so a
    // condition ending in a joiner cannot be applied.
    ButtonOk->setEnabled(false);
}

void TSearchForm::ButtonOkClick()
{
    // applied is emitted while the dialog is still open, so the receiver can read sqlCondition()
    // and the SQL text before accept closes it. An incomplete condition closes the dialog as
    // cancelled.
    if (condition_.complete()) {
        emit applied();
        accept();
    } else {
        reject();
    }
}

void openSearchWindow(QWidget* list, const std::filesystem::path& appDir, const std::string& table,
                      Prompter& prompter, ApplyCondition apply)
{
    auto* form = new TSearchForm(appDir, table, prompter, list);
    form->setAttribute(Qt::WA_DeleteOnClose);
    // The form is the connection's context object, so the connection ends with the form. The
    // callback is moved into the lambda and called on each applied().
    QObject::connect(form, &TSearchForm::applied, form, [form, apply = std::move(apply)] {
        apply(form->sqlCondition(), form->SQL->toPlainText().trimmed());
    });
    // Shows the dialog window-modal over list and returns at once. WA_DeleteOnClose makes the
    // dialog delete itself when it closes.
    form->open();
}

// Rebuilt from condition_ after each term or joiner, so the text shows everything added so far.
void TSearchForm::showCondition() { SQL->setPlainText(QString::fromStdString(condition_.text())); }

} // namespace veltora::ui
