/*
 * Builds the three-column indicator panel used in depot entry and in views that only show the
 * values. panelRows describes each row once, and the constructor turns each row into a caption, a
 * unit and a control. That control is a line edit, or in depot entry a "有/无" list for flag rows,
 * kept in edits_ or flags_ under its column name. In depot entry, sum rules keep three totals
 * equal to their parts. showValues and reset fill the controls, texts reads them back as strings
 * keyed by column, and edit and flagList hand out single controls.
 */
#include "ui/records/IndicatorPanel.h"
#include "records/FieldText.h"
#include "ui/common/KeyFilter.h"
#include "ui/records/FormParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace veltora::ui {

namespace {

// How a row's value is entered. Every kind except Typed and Decimal is read-only, and outside
// depot entry every row is read-only.
enum class Kind {
    Typed,   // depot: digits only
    Decimal, // depot: digits and one point with up to four decimals
    Sum,     // depot: follows its parts
    Derived, // warehouse- or tank-derived, or the depot count: never typed
    Flag,    // depot: a "有/无" list
};

// column keys the value in IndicatorValues and in texts(); edit and list are the objectNames given
// to the row's line edit or flag list.
struct Row {
    const char* column;
    const char* edit;
    const char* group; // caption shared by consecutive rows, "" for none
    const char* caption;
    const char* unit;
    Kind kind;
    const char* list = ""; // the depot editor's "有/无" list
};

// The three column groups of the panel, top to bottom.
const std::vector<std::vector<Row>>& panelRows()
{
    // Built once on the first call and shared by every panel after that.
    static const std::vector<std::vector<Row>> groups = {
        {
            {"zdmj", "MaskEdit12", "", "占地面积", "平方米", Kind::Sum},
            {"tdxz_hb", "MaskEdit8", "土地性质", "划拨", "平方米", Kind::Typed},
            {"tdxz_cr", "MaskEdit9", "土地性质", "出（转）让", "平方米", Kind::Typed},
            {"tdxz_qt", "MaskEdit7", "土地性质", "其他", "平方米", Kind::Typed},
            {"tdjz", "MaskEdit3", "", "土地出让价值", "万元", Kind::Decimal},
            {"kdmj", "MaskEdit4", "", "闲置空地面积", "平方米", Kind::Typed},
            {"ccssyz", "MaskEdit21", "", "仓储设施原值", "万元", Kind::Decimal},
            {"dp", "MaskEdit23", "", "地坪", "平方米", Kind::Typed},
            {"tlzyx", "MaskEdit2", "", "铁路专用线", "米", Kind::Typed},
            {"yxcd", "MaskEdit5", "", "其中：有效长度", "米", Kind::Typed},
            {"zymt", "MaskEdit6", "", "专用码头", "个", Kind::Typed},
        },
        {
            {"jsnl", "MaskEdit10", "", "接收能力", "吨/小时", Kind::Sum},
            {"js_tl", "MaskEdit36", "其中：", "铁路", "吨/小时", Kind::Typed},
            {"js_gl", "MaskEdit37", "其中：", "公路", "吨/小时", Kind::Typed},
            {"js_sl", "MaskEdit38", "其中：", "水路", "吨/小时", Kind::Typed},
            {"js_qt", "MaskEdit19", "其中：", "其他", "吨/小时", Kind::Typed},
            {"fsnl", "MaskEdit11", "", "发放能力", "吨/小时", Kind::Sum},
            {"fs_tl", "MaskEdit13", "其中：", "铁路", "吨/小时", Kind::Typed},
            {"fs_gl", "MaskEdit14", "其中：", "公路", "吨/小时", Kind::Typed},
            {"fs_sl", "MaskEdit15", "其中：", "水路", "吨/小时", Kind::Typed},
            {"fs_qt", "MaskEdit16", "其中：", "其他", "吨/小时", Kind::Typed},
            {"hgsbsl", "MaskEdit18", "烘干机", "数量", "台/套", Kind::Typed},
            {"hgnl", "MaskEdit20", "", "烘干能力", "吨/小时", Kind::Typed},
            {"synx", "MaskEdit22", "", "已使用年限", "年", Kind::Typed},
            {"gwlqj", "MaskEdit29", "", "谷物冷却机", "台", Kind::Typed},
        },
        {
            {"ywglxt_y", "MaskEdit1", "信息化\n建设情况", "业务管理系统", "个", Kind::Flag, "ComboBox1"},
            {"ccbgxt_y", "MaskEdit24", "信息化\n建设情况", "仓储保管系统", "个", Kind::Flag, "ComboBox2"},
            {"zdhzyxt_y", "MaskEdit25", "信息化\n建设情况", "自动化作业系统", "个", Kind::Flag, "ComboBox3"},
            {"ycjgxt_y", "MaskEdit26", "信息化\n建设情况", "远程监管系统", "个", Kind::Flag, "ComboBox4"},
            {"qtxt_y", "MaskEdit27", "信息化\n建设情况", "其他管理系统", "个", Kind::Flag, "ComboBox5"},
            {"jsjcw", "MaskEdit28", "保粮技术\n应用情况", "计算机测温", "仓数（个）", Kind::Derived},
            {"jxtf", "MaskEdit30", "保粮技术\n应用情况", "机械通风", "仓数（个）", Kind::Derived},
            {"hlxz", "MaskEdit31", "保粮技术\n应用情况", "环流熏蒸", "仓数（个）", Kind::Derived},
            {"dwcl", "MaskEdit32", "保粮技术\n应用情况", "低温储粮", "仓数（个）", Kind::Derived},
            {"qtcl", "MaskEdit33", "保粮技术\n应用情况", "气调储粮", "仓数（个）", Kind::Derived},
            {"qt", "MaskEdit34", "保粮技术\n应用情况", "其他", "仓数（个）", Kind::Derived},
            {"kqh", "MaskEdit35", "", "库区数", "个", Kind::Derived},
            {"cfzcr", "MaskEdit39", "", "其中：仓房总仓容", "吨", Kind::Derived},
            {"ygzcr", "MaskEdit40", "", "油罐总罐容", "吨", Kind::Derived},
        },
    };
    return groups;
}

QLabel* headerLabel(const char* text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("font-weight: bold");
    return label;
}

} // namespace

IndicatorPanel::IndicatorPanel(Mode mode, QWidget* parent) : QWidget(parent), mode_(mode)
{
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(18);
    const bool depot = mode == Mode::DepotEntry;
    for (const auto& group : panelRows()) {
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(3);
        // Row 0 holds the headers. The caption header spans two grid columns so that grouped rows
        // can put the group in column 0 and the caption in column 1.
        grid->addWidget(headerLabel("调查指标", this), 0, 0, 1, 2);
        grid->addWidget(headerLabel("计量单位", this), 0, 2);
        grid->addWidget(headerLabel("指标值", this), 0, 3);
        int r = 1;
        for (std::size_t i = 0; i < group.size(); ++i, ++r) {
            const Row& row = group[i];
            if (*row.group) {
                // Only the first row of a run with the same group adds the group label, spanning
                // the whole run: "土地性质" spans its three rows. The two "其中：" runs in the second
                // column get one label each, because "发放能力", which has no group, sits between
                // them.
                if (i == 0 || std::string(group[i - 1].group) != row.group) {
                    std::size_t span = 1;
                    while (i + span < group.size() && std::string(group[i + span].group) == row.group)
                        ++span;
                    grid->addWidget(new QLabel(row.group, this), r, 0, static_cast<int>(span), 1);
                }
                grid->addWidget(new QLabel(row.caption, this), r, 1);
            } else {
                grid->addWidget(new QLabel(row.caption, this), r, 0, 1, 2);
            }
            grid->addWidget(new QLabel(row.unit, this), r, 2);
            // Flag lists exist only in depot entry; elsewhere a flag row gets a read-only edit
            // filled from its column like any derived value.
            if (depot && row.kind == Kind::Flag) {
                auto* list = new QComboBox(this);
                list->setObjectName(row.list);
                list->addItems({"有", "无"});
                // Index 1 is "无", which stays selected until showValues changes it.
                list->setCurrentIndex(1);
                list->setFixedWidth(90);
                flags_[row.column] = list;
                grid->addWidget(list, r, 3);
                continue;
            }
            auto* edit = new QLineEdit(this);
            edit->setObjectName(row.edit);
            edit->setFixedWidth(90);
            edit->setAlignment(Qt::AlignRight);
            // Sum rows stay read-only even in depot entry, because the sum rules fill them.
            const bool typed = depot && (row.kind == Kind::Typed || row.kind == Kind::Decimal);
            edit->setReadOnly(!typed);
            edit->setFocusPolicy(typed ? Qt::StrongFocus : Qt::NoFocus);
            if (!typed)
                edit->setStyleSheet("background: palette(window)");
            // For example, the empty text, "12", "12." and "12.3456" are accepted, but ".5" and a
            // fifth decimal are not.
            if (typed && row.kind == Kind::Decimal)
                // Digits, then at most one point (never first) and four decimals.
                edit->setValidator(
                    new QRegularExpressionValidator(QRegularExpression("([0-9]+([.][0-9]{0,4})?)?"), edit));
            else if (typed)
                setKeyFilter(edit, KeyFilter::digits());
            edits_[row.column] = edit;
            grid->addWidget(edit, r, 3);
        }
        // The stretch on the row after the last one pushes the rows to the top of a column that is
        // shorter than the others.
        grid->setRowStretch(r, 1);
        columns->addLayout(grid);
    }
    if (depot) {
        // These rules must be added after every edit exists, because they look their parts up in
        // edits_ with at(), which throws on a missing column.
        addSumRule("zdmj", {"tdxz_hb", "tdxz_cr", "tdxz_qt"});
        addSumRule("jsnl", {"js_tl", "js_gl", "js_sl", "js_qt"});
        addSumRule("fsnl", {"fs_tl", "fs_gl", "fs_sl", "fs_qt"});
    }
}

void IndicatorPanel::addSumRule(const std::string& total, std::vector<std::string> parts)
{
    auto update = [this, total, parts] {
        // The sum is a qlonglong because each part is read with toLongLong.
        qlonglong sum = 0;
        for (const auto& p : parts) {
            const QString text = edits_.at(p)->text();
            // For example, 100, 200 and 50 in the three land parts give 350 for zdmj; clearing any
            // one part leaves the last total shown.
            if (text.isEmpty())
                return; // the total waits until every part is filled
            sum += text.toLongLong();
        }
        edits_.at(total)->setText(QString::number(sum));
    };
    // Each part's textChanged re-runs the rule, including the setText calls made by showValues and
    // reset.
    for (const auto& p : parts)
        connect(edits_.at(p), &QLineEdit::textChanged, this, update);
}

void IndicatorPanel::showValues(const records::IndicatorValues& values)
{
    for (auto& [column, edit] : edits_) {
        auto it = values.find(column);
        // A column missing from values shows as empty; otherwise numberText gives the text of the
        // stored number.
        edit->setText(it == values.end() ? QString() : QString::fromStdString(records::numberText(it->second)));
    }
    for (auto& [column, list] : flags_) {
        auto it = values.find(column);
        // Only a stored value whose text is "1" selects "有"; any other value, or a missing column,
        // selects "无".
        const bool present = it != values.end() && records::numberText(it->second) == "1";
        list->setCurrentIndex(present ? 0 : 1);
    }
}

void IndicatorPanel::reset()
{
    // Flag lists are left untouched; only the edits are reset. In depot entry kqh starts at 1 and
    // every other edit at 0, and through the sum rules this also brings the sum totals to 0.
    for (auto& [column, edit] : edits_)
        edit->setText(mode_ == Mode::DepotEntry && column == "kqh" ? "1" : "0");
}

std::map<std::string, std::string> IndicatorPanel::texts() const
{
    std::map<std::string, std::string> out;
    for (const auto& [column, edit] : edits_)
        out[column] = trimmedText(edit);
    for (const auto& [column, list] : flags_)
        out[column] = std::string(1, list->currentIndex() == 0 ? '1' : '0');
    return out;
}

QLineEdit* IndicatorPanel::edit(const std::string& column) const
{
    auto it = edits_.find(column);
    // Returns nullptr for a column the panel does not have. flagList does the same, and since
    // flags_ is empty outside depot entry, it always returns nullptr there.
    return it == edits_.end() ? nullptr : it->second;
}

QComboBox* IndicatorPanel::flagList(const std::string& column) const
{
    auto it = flags_.find(column);
    return it == flags_.end() ? nullptr : it->second;
}

} // namespace veltora::ui
