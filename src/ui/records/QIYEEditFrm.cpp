/*
 * Builds and runs the enterprise editor: a scrolling form of basic fields above a read-only panel
 * of derived totals, with toolbar buttons for saving, the depot list, the checklist and document
 * requests. showEnterprise fills the fields from records::Enterprise, and enterpriseFromFields
 * reads them back. target_ holds the enterprise code the dialog currently stands for, and each
 * action that opens another window or asks for a document refuses while it is empty. Leaving the
 * code field on an existing code loads that enterprise in place; saving validates, asks before
 * overwriting and only then writes.
 */
#include "ui/records/QIYEEditFrm.h"
#include "db/Database.h"
#include "records/EnterpriseChecks.h"
#include "records/Indicators.h"
#include "shell/RunContext.h"
#include "ui/common/CodeListComboBox.h"
#include "ui/common/DateTimeField.h"
#include "ui/common/RegionPicker.h"
#include "ui/common/SlotGuard.h"
#include "ui/quality/ChecklistForm.h"
#include "ui/records/FormParts.h"
#include "ui/records/FreshWait.h"
#include "ui/records/IndicatorPanel.h"
#include "ui/records/KdFrm.h"
#include "ui/records/RecordMessages.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

// kCentral must match the first affiliation item exactly, because affiliationChanged enables the
// company list by comparing text; kOtherCentral is the one company left without a branch choice.
constexpr const char* kCentral = "中央企业";
constexpr const char* kOtherCentral = "其他央企";

// Puts widgets in a horizontal strip with no margins and a trailing stretch, so a group of check
// boxes fits one grid cell and stays left-aligned.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (auto* x : widgets)
        l->addWidget(x);
    l->addStretch();
    return w;
}

} // namespace

TQIYEEditForm::TQIYEEditForm(shell::RunContext& context, db::Database& db, Prompter& prompter,
                             const QString& target, QWidget* parent)
    : EditorDialog(prompter, parent), context_(context), db_(db), prompter_(prompter), target_(target)
{
    setObjectName("QIYEEditForm");
    setWindowTitle("企业信息维护");
    resize(1000, 700);

    auto* tools = new QHBoxLayout;
    auto* saveButton = namedButton(this, "BitBtn2", "保存");
    auto* depotsButton = namedButton(this, "BitBtn6", "库区维护");
    workbookButton_ = namedButton(this, "BitBtn1", "打印汇总报表");
    qrButton_ = namedButton(this, "BitBtn4", "生成二维码");
    auto* checklistButton = namedButton(this, "BitBtn7", "待办事项");
    checklistButton->setVisible(!context_.settings.summaryEdition());
    auto* backButton = namedButton(this, "BitBtn5", "返回");
    for (auto* b : {saveButton, depotsButton, workbookButton_, qrButton_, checklistButton})
        tools->addWidget(b);
    tools->addStretch();
    tools->addWidget(backButton);

    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->addWidget(buildBasicPanel());
    auto* indicatorBox = new QGroupBox("调查指标", content);
    auto* indicatorLayout = new QVBoxLayout(indicatorBox);
    panel_ = new IndicatorPanel(IndicatorPanel::Mode::EnterpriseTotals, indicatorBox);
    indicatorLayout->addWidget(panel_);
    contentLayout->addWidget(indicatorBox);
    contentLayout->addStretch();
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("ScrollBox1");
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(scroll, 1);

    connect(saveButton, &QPushButton::clicked, this, [this] { runGuarded(prompter_, this, [this] { save(); }); });
    connect(depotsButton, &QPushButton::clicked, this, guarded(prompter_, this, &TQIYEEditForm::openDepotList));
    // Document requests go through requireTarget, which warns instead of emitting while target_ is
    // empty; the work itself happens wherever these signals are connected.
    connect(workbookButton_, &QPushButton::clicked, this,
            [this] { requireTarget(&TQIYEEditForm::summaryWorkbookRequested); });
    connect(qrButton_, &QPushButton::clicked, this, [this] { requireTarget(&TQIYEEditForm::qrLabelsRequested); });
    connect(checklistButton, &QPushButton::clicked, this, guarded(prompter_, this, &TQIYEEditForm::openChecklist));
    connect(backButton, &QPushButton::clicked, this, &QDialog::close);
    setButtonKeys(saveButton, backButton);

    // The fill date defaults to now, and showEnterprise never sets it, so a loaded enterprise also
    // shows the current time and a save writes that time as tbsj.
    filledOn_->setDateTime(QDateTime::currentDateTime());
    ignoreChanges(panel_);
    if (auto e = records::loadEnterprise(db_, target_.toStdString()))
        showEnterprise(*e);
    // markSaved runs after the load, so the values just read count as the saved state.
    markSaved();
}

QWidget* TQIYEEditForm::buildBasicPanel()
{
    auto* box = new QGroupBox("企业基本信息");
    auto* g = new QGridLayout(box);
    // Columns 1 and 3 hold the fields and take all extra width; columns 0 and 2 hold the
    // right-aligned captions.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    name_ = namedEdit(box, "Edit6", 127);
    code_ = new QLineEdit(box);
    code_->setObjectName("Edit5");
    code_->setMaxLength(9);
    code_->setValidator(new FieldValidator(KeyFilter::organisationCode(), 0, code_));
    postal_ = namedEdit(box, "Edit9", 6);
    nature_ = new CodeListComboBox(box);
    nature_->setObjectName("ComboBox1");
    nature_->setEditable(true);
    nature_->setInsertPolicy(QComboBox::NoInsert);
    nature_->load(db_, "dm_qyxz");
    business_ = new CodeListComboBox(box);
    business_->setObjectName("ComboBox2");
    business_->setEditable(true);
    business_->setInsertPolicy(QComboBox::NoInsert);
    business_->load(db_, "dm_jyywlx");
    logistics_ = namedCheck(box, "CheckBox1", "物流节点");
    central_ = namedCheck(box, "CheckBox2", "中心粮库");
    otherFunction_ = namedCheck(box, "CheckBox3", "其他");
    region_ = new RegionPicker(db_, box);
    national_ = namedCheck(box, "CheckBox4", "国家级");
    provincial_ = namedCheck(box, "CheckBox5", "省级");
    city_ = namedCheck(box, "CheckBox6", "市级");
    county_ = namedCheck(box, "CheckBox7", "县级");
    superior_ = namedEdit(box, "Edit21", 50);
    address_ = namedEdit(box, "Edit7", 127);
    region_->setAddressEdit(address_);
    affiliation_ = namedList(box, "Edit3", {kCentral, "地方企业", "其他"}, false);
    company_ = namedList(box, "ComboBox3",
                         {"中国储备粮管理总公司", "中粮集团有限责任公司", "中国中纺集团公司", "新疆生产建设兵团",
                          "黑龙江省农垦总局", kOtherCentral},
                         false);
    // The branch list starts empty and disabled; only companyChanged fills and enables it.
    branch_ = namedList(box, "ComboBox4", {}, false);
    branch_->setEnabled(false);
    representative_ = namedEdit(box, "Edit2", 25);
    phone_ = namedEdit(box, "Edit1", 50);
    fax_ = namedEdit(box, "Edit4", 50);
    email_ = namedEdit(box, "Edit8", 50);
    staff_ = namedEdit(box, "Edit15", 0);
    keepers_ = namedEdit(box, "Edit16", 0);
    certifiedKeepers_ = namedEdit(box, "Edit17", 0);
    inspectors_ = namedEdit(box, "Edit18", 0);
    certifiedInspectors_ = namedEdit(box, "Edit19", 0);
    // The five count fields start at "0", so a new enterprise saves zeros for any count left
    // untouched.
    for (auto* e : {staff_, keepers_, certifiedKeepers_, inspectors_, certifiedInspectors_})
        e->setText("0");
    filledBy_ = namedEdit(box, "Edit13", 25);
    reviewedBy_ = namedEdit(box, "Edit14", 25);
    filledOn_ = new DateTimeField(box);
    filledOn_->setObjectName("DateTimePicker1");
    filledOn_->setDisplayFormat("yyyy-MM-dd HH:mm:ss");
    filledOn_->setCalendarPopup(true);
    remark_ = namedEdit(box, "Edit12", 127);

    // pair puts a right-aligned caption at col and its field at col + 1. The r++ on the second
    // call of each line moves to the next grid row, so each row holds two pairs. The address and
    // remark lines are the exceptions: each holds one field spanning three columns.
    int r = 0;
    auto pair = [&](int row, int col, const char* caption, QWidget* field, int span = 1) {
        g->addWidget(new QLabel(caption, box), row, col, Qt::AlignRight);
        g->addWidget(field, row, col + 1, 1, span);
    };
    pair(r, 0, "企业名称：", name_);
    pair(r++, 2, "组织机构代码：", code_);
    pair(r, 0, "单位性质：", nature_);
    pair(r++, 2, "经营业务类型：", business_);
    pair(r, 0, "企业地址：", region_);
    pair(r++, 2, "邮政编码：", postal_);
    pair(r++, 0, "详细地址：", address_, 3);
    pair(r, 0, "功能定位：", row(box, {logistics_, central_, otherFunction_}));
    pair(r++, 2, "政府性补助资金：", row(box, {national_, provincial_, city_, county_}));
    pair(r, 0, "隶属关系：", affiliation_);
    pair(r++, 2, "所属公司：", company_);
    pair(r, 0, "分公司：", branch_);
    pair(r++, 2, "上级单位：", superior_);
    pair(r, 0, "法定代表人：", representative_);
    pair(r++, 2, "联系电话：", phone_);
    pair(r, 0, "传真：", fax_);
    pair(r++, 2, "邮箱：", email_);
    pair(r, 0, "从业人员：", staff_);
    pair(r++, 2, "粮油保管员：", keepers_);
    pair(r, 0, "持证粮油保管员：", certifiedKeepers_);
    pair(r++, 2, "粮油质量检验员：", inspectors_);
    pair(r, 0, "持证质量检验员：", certifiedInspectors_);
    pair(r++, 2, "填报人：", filledBy_);
    pair(r, 0, "审核人：", reviewedBy_);
    pair(r++, 2, "填报日期：", filledOn_);
    pair(r++, 0, "备注：", remark_, 3);

    // Any edit to the code resets the indicator panel, because the totals belong to the code they
    // were loaded for; codeLeft reloads them only if the new code exists.
    connect(code_, &QLineEdit::textChanged, this, [this] { panel_->reset(); });
    connect(code_, &QLineEdit::editingFinished, this, guarded(prompter_, this, &TQIYEEditForm::codeLeft));
    connect(affiliation_, &QComboBox::currentTextChanged, this, &TQIYEEditForm::affiliationChanged);
    connect(company_, &QComboBox::currentTextChanged, this, guarded(prompter_, this, &TQIYEEditForm::companyChanged));
    // Index 0 is the kCentral item, so a new form starts with that affiliation.
    affiliation_->setCurrentIndex(0);
    return box;
}

void TQIYEEditForm::affiliationChanged()
{
    // Only the central affiliation allows a company choice. Every change clears the company and
    // empties and disables the branch list. Setting index -1 also fires companyChanged with empty
    // text, which only clears the branch list again.
    company_->setEnabled(affiliation_->currentText() == kCentral);
    company_->setCurrentIndex(-1);
    branch_->clear();
    branch_->setEnabled(false);
}

void TQIYEEditForm::companyChanged()
{
    // Branches are enabled for any named company other than kOtherCentral and are loaded in ID
    // order; for kOtherCentral the query still runs, but the list stays disabled. The list ends
    // with no selection, so a company with three branches gives three items at index -1.
    const QString company = company_->currentText();
    branch_->clear();
    branch_->setEnabled(!company.isEmpty() && company != kOtherCentral);
    if (company.isEmpty())
        return;
    auto stmt = db_.prepare("SELECT 分公司 FROM 分公司 WHERE 公司 = ? ORDER BY ID");
    stmt.bind(1, company.toStdString());
    while (stmt.step())
        branch_->addItem(toQString(stmt.text(0)));
    branch_->setCurrentIndex(-1);
}

void TQIYEEditForm::codeLeft()
{
    // Clearing target_ first means that leaving the field with an unknown or empty code makes the
    // form stand for a new enterprise, with the typed fields kept and the target-dependent buttons
    // refusing until a save. A known code instead replaces every field with its stored values and
    // counts as saved.
    target_.clear();
    const std::string code = trimmedText(code_);
    if (auto e = records::loadEnterprise(db_, code)) {
        target_ = toQString(code);
        showEnterprise(*e);
        markSaved();
    }
}

void TQIYEEditForm::showEnterprise(const records::Enterprise& e)
{
    // target_ is set here because reloadIndicators, at the end of this method, reads the totals
    // for target_.
    target_ = toQString(e.qyzzjgdm);
    name_->setText(toQString(e.qymc));
    code_->setText(toQString(e.qyzzjgdm));
    postal_->setText(toQString(e.yzbm));
    nature_->selectLabel(toQString(e.qyxzmc));
    business_->selectLabel(toQString(e.jyywlxmc));
    logistics_->setChecked(e.gnsx_wljd);
    central_->setChecked(e.gnsx_zxlk);
    otherFunction_->setChecked(e.gnsx_qt);
    region_->setRegion(toQString(e.sheng), toQString(e.shi), toQString(e.xian), toQString(e.xzqhdm));
    national_->setChecked(e.bzzj_gj);
    provincial_->setChecked(e.bzzj_sheng);
    city_->setChecked(e.bzzj_shi);
    county_->setChecked(e.bzzj_xian);
    superior_->setText(toQString(e.sjdw));
    address_->setText(toQString(e.xxdz));
    // These three are set in cascade order. Each setCurrentIndex that changes the text fires the
    // handler that rebuilds the list below it, so the stored company's branches exist before
    // findText looks for the branch. A stored value that is not in its list gives index -1.
    affiliation_->setCurrentIndex(affiliation_->findText(toQString(e.lsgx)));
    company_->setCurrentIndex(company_->findText(toQString(e.yqmc)));
    branch_->setCurrentIndex(branch_->findText(toQString(e.fgs)));
    representative_->setText(toQString(e.fddbr));
    phone_->setText(toQString(e.lxdh));
    fax_->setText(toQString(e.fax));
    email_->setText(toQString(e.qyyx));
    staff_->setText(toQString(e.cyry));
    keepers_->setText(toQString(e.bgy));
    certifiedKeepers_->setText(toQString(e.czlybgy));
    inspectors_->setText(toQString(e.jhyy));
    certifiedInspectors_->setText(toQString(e.czlyzljyy));
    filledBy_->setText(toQString(e.tbr));
    reviewedBy_->setText(toQString(e.shr));
    remark_->setText(toQString(e.remark));
    reloadIndicators();
}

void TQIYEEditForm::reloadIndicators()
{
    panel_->showValues(records::loadEnterpriseIndicators(db_, target_.toStdString()));
}

records::Enterprise TQIYEEditForm::enterpriseFromFields() const
{
    records::Enterprise e;
    e.qymc = trimmedText(name_);
    e.qyzzjgdm = trimmedText(code_);
    e.xzqhdm = region_->regionCode().toStdString();
    e.sheng = region_->province().toStdString();
    e.shi = region_->city().toStdString();
    e.xian = region_->county().toStdString();
    e.yzbm = trimmedText(postal_);
    e.xxdz = trimmedText(address_);
    // Nature and business are each stored twice, as the label and as the code of the code-list
    // entry.
    e.qyxzmc = nature_->label().toStdString();
    e.qyxzbh = nature_->code().toStdString();
    e.jyywlxmc = business_->label().toStdString();
    e.jyywlxbh = business_->code().toStdString();
    e.lsgx = trimmedText(affiliation_);
    e.yqmc = trimmedText(company_);
    e.fgs = trimmedText(branch_);
    e.sjdw = trimmedText(superior_);
    e.gnsx_wljd = logistics_->isChecked();
    e.gnsx_zxlk = central_->isChecked();
    e.gnsx_qt = otherFunction_->isChecked();
    e.bzzj_gj = national_->isChecked();
    e.bzzj_sheng = provincial_->isChecked();
    e.bzzj_shi = city_->isChecked();
    e.bzzj_xian = county_->isChecked();
    e.fddbr = trimmedText(representative_);
    e.lxdh = trimmedText(phone_);
    e.fax = trimmedText(fax_);
    e.qyyx = trimmedText(email_);
    e.tbr = trimmedText(filledBy_);
    e.shr = trimmedText(reviewedBy_);
    // The fill date is stored as text in the same pattern the field displays.
    e.tbsj = filledOn_->dateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();
    e.remark = trimmedText(remark_);
    e.cyry = trimmedText(staff_);
    e.bgy = trimmedText(keepers_);
    e.czlybgy = trimmedText(certifiedKeepers_);
    e.jhyy = trimmedText(inspectors_);
    e.czlyzljyy = trimmedText(certifiedInspectors_);
    return e;
}

bool TQIYEEditForm::save()
{
    const records::Enterprise e = enterpriseFromFields();
    // The highlight is cleared before each check, so the business box stays yellow only while the
    // check still fails on ComboBox2.
    business_->setStyleSheet({});
    // The order is: field checks, then the overwrite question for an existing code, then the
    // writing checks; any refusal returns false with nothing written.
    if (auto failure = records::checkEnterpriseFields(e)) {
        if (failure->field == "ComboBox2")
            business_->setStyleSheet("QComboBox { background: yellow }");
        showFailure(prompter_, this, *failure);
        return false;
    }
    if (records::enterpriseExists(db_, e.qyzzjgdm) && !confirm(prompter_, this, "此企业已存在,是否覆盖原数据？"))
        return false;
    if (auto failure = records::checkEnterpriseForWriting(e)) {
        showFailure(prompter_, this, *failure);
        return false;
    }
    // On a failed write, the exception text is shown and markSaved is not reached, so target_ and
    // the saved state stay as they were.
    try {
        records::saveEnterprise(db_, e);
    } catch (const std::exception& error) {
        prompter_.error(this, "错误", QString::fromStdString(error.what()));
        return false;
    }
    target_ = toQString(e.qyzzjgdm);
    markSaved();
    // save returns true at once, but the notice, the saved signal and saveFinished wait until
    // pauseAfterSave has waited freshTime2; a listener's reaction to saved therefore comes after
    // that pause.
    pauseAfterSave(this, context_.settings.freshTime2, [this] {
        prompter_.notice(this, Icon::Warning, records::kOperationTitle, "数据保存成功！");
        emit saved(target_);
        saveFinished();
    });
    return true;
}

void TQIYEEditForm::setDocumentsEnabled(bool enabled)
{
    workbookButton_->setEnabled(enabled);
    qrButton_->setEnabled(enabled);
}

// signal points to one of this class's own signals, which is emitted with target_ only when a
// target exists.
void TQIYEEditForm::requireTarget(void (TQIYEEditForm::*signal)(const QString&))
{
    if (target_.isEmpty()) {
        prompter_.warning(this, records::kOperationTitle, "企业信息为空，请先添加企业信息或选择已有企业！");
        return;
    }
    emit(this->*signal)(target_);
}

void TQIYEEditForm::openDepotList()
{
    if (target_.isEmpty()) {
        prompter_.warning(this, records::kOperationTitle, "企业信息为空，请先添加企业信息或选择已有企业！");
        return;
    }
    // The depot list opens through QDialog::open and deletes itself on close; both a depot change
    // and its closing reload the totals, since depot edits change them.
    auto* list = new TKdForm(context_, db_, prompter_, target_, this);
    list->setAttribute(Qt::WA_DeleteOnClose);
    connect(list, &TKdForm::depotsChanged, this, guarded(prompter_, this, &TQIYEEditForm::reloadIndicators));
    connect(list, &QDialog::finished, this, guarded(prompter_, this, &TQIYEEditForm::reloadIndicators));
    list->open();
}

void TQIYEEditForm::openChecklist()
{
    if (target_.isEmpty()) {
        prompter_.warning(this, records::kOperationTitle, "企业信息为空，请先添加企业信息或选择已有企业！");
        return;
    }
    auto* checklist = new TChecklistForm(context_, db_, prompter_, target_, this);
    checklist->setAttribute(Qt::WA_DeleteOnClose);
    // Records saved from the checklist may have changed the totals shown here.
    connect(checklist, &QDialog::finished, this, guarded(prompter_, this, &TQIYEEditForm::reloadIndicators));
    checklist->open();
}

} // namespace veltora::ui
