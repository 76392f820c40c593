/*
 * Lets the user choose a summary level and, down to the depth that level needs, a province, city
 * and county, then stores that scope. The constructor lays out four drop-down lists and a hidden
 * code field, restores the stored scope and only then connects the handlers. Each region list
 * keeps its Region records in a vector indexed like the list's items. Picking a region writes its
 * code into the hidden field and refills the list below from a prefix of that code. save() builds
 * the scope from the enabled selections, writes it and copies it into the run context.
 */
#include "ui/shell/HzjbForm.h"
#include "shell/RunContext.h"
#include "shell/Scope.h"
#include "ui/common/Prompter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The lists are not editable, so a current index can only point at an item that fill() added
// alongside its Region record.
QComboBox* dropDownList(const char* name)
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->setEditable(false);
    box->setMinimumWidth(220);
    return box;
}

} // namespace

THzjbForm::THzjbForm(shell::RunContext& run, db::Database& db, Prompter& prompter, QWidget* parent)
    : QDialog(parent), run_(run), db_(db), prompter_(prompter), regions_(db)
{
    setObjectName("THzjbForm");
    setWindowTitle(QStringLiteral("汇总级别设置"));
    ComboBox1 = dropDownList("ComboBox1");
    ComboBox2 = dropDownList("ComboBox2");
    ComboBox3 = dropDownList("ComboBox3");
    ComboBox4 = dropDownList("ComboBox4");
    xzqh = new QLineEdit;
    xzqh->setObjectName("xzqh");
    // The field is never shown; it carries the code of the most recently picked region, or the
    // stored one after loading.
    xzqh->hide();
    BitBtn1 = new QPushButton(QStringLiteral("确定"));
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2 = new QPushButton(QStringLiteral("关闭"));
    BitBtn2->setObjectName("BitBtn2");

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("汇总级别："), ComboBox1);
    fields->addRow(QStringLiteral("省："), ComboBox2);
    fields->addRow(QStringLiteral("地市："), ComboBox3);
    fields->addRow(QStringLiteral("县："), ComboBox4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(xzqh);
    layout->addLayout(buttons);

    loadStoredScope();

    // Connected after loading, so only the user's changes of level clear the regions.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &THzjbForm::levelChanged);
    // activated fires only on the user's picks, not on the setCurrentIndex inside fill(), so
    // refilling one list does not cascade into the next.
    connect(ComboBox2, &QComboBox::activated, this, &THzjbForm::provinceChanged);
    connect(ComboBox3, &QComboBox::activated, this, &THzjbForm::cityChanged);
    connect(ComboBox4, &QComboBox::activated, this, &THzjbForm::countyChanged);
    connect(BitBtn1, &QPushButton::clicked, this, &THzjbForm::save);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void THzjbForm::fill(QComboBox* box, std::vector<model::Region>& codes, std::vector<model::Region> regions,
                     const std::string& selected)
{
    box->clear();
    codes = std::move(regions);
    int current = -1;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        box->addItem(qs(codes[i].name));
        // Only the first item whose name matches is taken. An empty selected never matches, so
        // when no name is stored the list opens at index -1 with nothing chosen.
        if (current < 0 && !selected.empty() && codes[i].name == selected)
            current = int(i);
    }
    box->setCurrentIndex(current);
}

std::optional<model::Region> THzjbForm::chosen(const QComboBox* box, const std::vector<model::Region>& regions) const
{
    const int i = box->currentIndex();
    // A disabled list counts as unchosen even if it still holds a selection, so a level that needs
    // no county never reports one. With three regions, index 3 fails the bound check and gives
    // nullopt.
    if (!box->isEnabled() || i < 0 || std::size_t(i) >= regions.size())
        return std::nullopt;
    return regions[std::size_t(i)];
}

void THzjbForm::loadStoredScope()
{
    const shell::SummaryScope stored = shell::loadScope(db_);
    // Each list is enabled just when the stored scope names a region at that level.
    ComboBox2->setEnabled(!stored.sheng.empty());
    ComboBox3->setEnabled(!stored.shi.empty());
    ComboBox4->setEnabled(!stored.xian.empty());
    std::optional<model::Region> province, city;
    if (!stored.sheng.empty()) {
        fill(ComboBox2, provinces_, regions_.provinces(), stored.sheng);
        province = chosen(ComboBox2, provinces_);
    }
    // A lower list is filled only when its parent was found by name. Cities are looked up by the
    // first two characters of the province code, and counties by the first four of the city code.
    if (!stored.shi.empty() && province) {
        fill(ComboBox3, cities_, regions_.citiesOf(province->code.substr(0, 2)), stored.shi);
        city = chosen(ComboBox3, cities_);
    }
    if (!stored.xian.empty() && city)
        fill(ComboBox4, counties_, regions_.countiesOf(city->code.substr(0, 4)), stored.xian);
    xzqh->setText(qs(stored.hzxzqh));

    ComboBox1->clear();
    for (const auto& level : shell::summaryLevels(db_))
        ComboBox1->addItem(qs(level));
    // findText gives -1 when the stored level is not among the listed levels, which leaves the
    // level unselected.
    ComboBox1->setCurrentIndex(ComboBox1->findText(qs(stored.hzjb)));
}

void THzjbForm::levelChanged()
{
    for (QComboBox* box : {ComboBox2, ComboBox3, ComboBox4})
        box->clear();
    provinces_.clear();
    cities_.clear();
    counties_.clear();
    xzqh->clear();
    // regionDepth gives how many of the three region lists the level needs, and list k is enabled
    // when depth is at least k. For example, depth 2 enables province and city but not county.
    // Only provinces are filled here; the lower lists wait for a pick in the list above.
    const int depth = shell::regionDepth(ComboBox1->currentText().toStdString());
    ComboBox2->setEnabled(depth >= 1);
    ComboBox3->setEnabled(depth >= 2);
    ComboBox4->setEnabled(depth >= 3);
    if (depth >= 1)
        fill(ComboBox2, provinces_, regions_.provinces());
}

void THzjbForm::provinceChanged(int index)
{
    // An index outside provinces_, such as -1, is ignored.
    if (index < 0 || std::size_t(index) >= provinces_.size())
        return;
    const auto& province = provinces_[std::size_t(index)];
    xzqh->setText(qs(province.code));
    // Cities are refilled from the province's two-character prefix, and counties are emptied
    // because they belonged to the previous city.
    fill(ComboBox3, cities_, regions_.citiesOf(province.code.substr(0, 2)));
    ComboBox4->clear();
    counties_.clear();
}

void THzjbForm::cityChanged(int index)
{
    if (index < 0 || std::size_t(index) >= cities_.size())
        return;
    const auto& city = cities_[std::size_t(index)];
    xzqh->setText(qs(city.code));
    fill(ComboBox4, counties_, regions_.countiesOf(city.code.substr(0, 4)));
}

void THzjbForm::countyChanged(int index)
{
    if (index >= 0 && std::size_t(index) < counties_.size())
        xzqh->setText(qs(counties_[std::size_t(index)].code));
}

void THzjbForm::save()
{
    // scopeFromChoice gives nothing when the choice is incomplete for the level; the user is told
    // and the dialog stays open.
    const auto scope = shell::scopeFromChoice(ComboBox1->currentText().toStdString(), chosen(ComboBox2, provinces_),
                                              chosen(ComboBox3, cities_), chosen(ComboBox4, counties_));
    if (!scope) {
        prompter_.information(this, QStringLiteral("输入错误提示"), QStringLiteral("请将数据输入完整！"));
        return;
    }
    // If writing fails, the error text is shown, and neither the run context nor the saved()
    // listeners see the new scope.
    try {
        shell::saveScope(db_, *scope);
    } catch (const std::exception& e) {
        prompter_.error(this, QStringLiteral("错误"), QString::fromUtf8(e.what()));
        return;
    }
    // The run context is updated before saved() is emitted, so a listener such as the main
    // window's applyScope reads the new scope.
    run_.scope = *scope;
    emit saved();
    prompter_.information(this, QStringLiteral("操作提示"), QStringLiteral("保存成功！"));
    accept();
}

} // namespace veltora::ui
