/*
 * Edits one depot of an enterprise. The constructor builds a toolbar, the basic-information panel
 * and a DepotEntry indicator panel, then either shows the stored depot or, when none is found,
 * takes the region and postal code from the enterprise. Typing in the code field wipes the
 * indicators, images and position, and leaving the field loads the depot stored under that code,
 * if there is one. depot_ holds the code of the depot last loaded or saved, and the warehouse and
 * tank buttons refuse to act while it is empty. Saving checks the fields, asks before overwriting,
 * checks the photo position, writes through records::saveDepot, then takes over the written paths
 * and reloads the derived indicators.
 */
#include "ui/records/KdEditFrm.h"
#include "db/Database.h"
#include "photos/PhotoFiles.h"
#include "records/DepotChecks.h"
#include "records/Enterprise.h"
#include "records/FieldText.h"
#include "shell/RunContext.h"
#include "ui/common/DateTimeField.h"
#include "ui/common/RegionPicker.h"
#include "ui/common/SlotGuard.h"
#include "ui/records/FormParts.h"
#include "ui/records/FreshWait.h"
#include "ui/records/IndicatorPanel.h"
#include "ui/records/PhotoChoice.h"
#include "ui/records/RecordMessages.h"

#include <QDateTimeEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace veltora::ui {

namespace fs = std::filesystem;

namespace {

// The indicators the depot's warehouses and tanks give, shown but not typed.
constexpr const char* kDerivedIndicators[] = {"jsjcw", "jxtf", "hlxz", "dwcl", "qtcl", "qt", "cfzcr", "ygzcr"};

// Only the file-name part of a stored path is shown; an empty path gives an empty string without
// going through QFileInfo.
QString fileNameOf(const std::string& storedPath)
{
    return storedPath.empty() ? QString() : QFileInfo(toQString(storedPath)).fileName();
}

// Lays the widgets side by side with no margins, so an image-name edit and its two buttons fit
// into one grid cell.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (auto* x : widgets)
        l->addWidget(x);
    return w;
}

} // namespace

TKdEditForm::TKdEditForm(shell::RunContext& context, db::Database& db, Prompter& prompter, const QString& enterprise,
                         const QString& depot, QWidget* parent)
    : EditorDialog(prompter, parent), context_(context), db_(db), prompter_(prompter), enterprise_(enterprise)
{
    setObjectName("KdEditForm");
    setWindowTitle("库区信息维护");
    resize(1000, 700);

    auto* tools = new QHBoxLayout;
    auto* saveButton = namedButton(this, "BitBtn2", "保存");
    auto* warehousesButton = namedButton(this, "BitBtn6", "仓房维护");
    auto* tanksButton = namedButton(this, "BitBtn1", "油罐维护");
    auto* backButton = namedButton(this, "BitBtn5", "返回");
    for (auto* b : {saveButton, warehousesButton, tanksButton})
        tools->addWidget(b);
    tools->addStretch();
    tools->addWidget(backButton);

    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->addWidget(buildBasicPanel());
    auto* indicatorBox = new QGroupBox("调查指标", content);
    auto* indicatorLayout = new QVBoxLayout(indicatorBox);
    panel_ = new IndicatorPanel(IndicatorPanel::Mode::DepotEntry, indicatorBox);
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
    connect(warehousesButton, &QPushButton::clicked, this,
            [this] { runGuarded(prompter_, this, [this] { requestChildList(&TKdEditForm::warehouseListRequested); }); });
    connect(tanksButton, &QPushButton::clicked, this,
            [this] { runGuarded(prompter_, this, [this] { requestChildList(&TKdEditForm::tankListRequested); }); });
    connect(backButton, &QPushButton::clicked, this, &QDialog::close);
    setButtonKeys(saveButton, backButton);

    // showDepot never sets filledOn_, so the fill date shown is the time the dialog opened, for a
    // new depot and a stored one alike.
    filledOn_->setDateTime(QDateTime::currentDateTime());
    enterpriseCode_->setText(enterprise_);
    // Runs before any depot is shown, so a new depot starts from the panel's defaults rather than
    // from empty edits.
    panel_->reset();
    // These edits are registered before any value is shown; reloadDerivedIndicators later writes
    // them from the database rather than from typing.
    for (const char* column : kDerivedIndicators)
        ignoreChanges(panel_->edit(column));
    // When no depot is stored under the given code, as for a new depot, the enterprise's region
    // and postal code are taken instead.
    if (auto d = records::loadDepot(db_, enterprise_.toStdString(), depot.toStdString()))
        showDepot(*d);
    else
        takeEnterpriseDefaults();
    // Comes last, so the loaded or defaulted values count as the saved state.
    markSaved();
}

// A new depot most often lies where its enterprise does.
void TKdEditForm::takeEnterpriseDefaults()
{
    const auto e = records::loadEnterprise(db_, enterprise_.toStdString());
    if (!e)
        return;
    // Only the four region parts and the postal code are copied; a missing enterprise leaves these
    // fields blank.
    region_->setRegion(toQString(e->sheng), toQString(e->shi), toQString(e->xian), toQString(e->xzqhdm));
    postal_->setText(toQString(e->yzbm));
}

QWidget* TKdEditForm::buildBasicPanel()
{
    auto* box = new QGroupBox("库区基本信息");
    auto* g = new QGridLayout(box);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    name_ = namedEdit(box, "Edit6", 127);
    enterpriseCode_ = namedEdit(box, "Edit5", 9);
    enterpriseCode_->setReadOnly(true);
    // The key filter lets only digits into the depot code.
    code_ = namedEdit(box, "Edit1", 3, KeyFilter::digits());
    formerCode_ = namedEdit(box, "Edit2", 50);
    // Hidden, but still filled by showDepot and written back by depotFromFields.
    formerCode_->setVisible(false);
    postal_ = namedEdit(box, "Edit9", 6);
    region_ = new RegionPicker(db_, box);
    longitude_ = namedEdit(box, "Edit10", 0);
    latitude_ = namedEdit(box, "Edit11", 0);
    for (auto* e : {longitude_, latitude_}) {
        e->setPlaceholderText("保留到小数点后4位，例如100.1122");
        e->setToolTip("保留到小数点后4位，例如100.1122");
    }
    address_ = namedEdit(box, "Edit7", 127);
    region_->setAddressEdit(address_);
    remark_ = namedEdit(box, "Edit3", 40);
    sketchName_ = namedEdit(box, "Edit4", 0);
    photoName_ = namedEdit(box, "Edit8", 0);
    // The image names change only through the choose buttons, showDepot and codeChanged, never by
    // typing.
    for (auto* e : {sketchName_, photoName_})
        e->setReadOnly(true);
    auto* chooseSketchButton = namedButton(box, "BitBtn3", "选择");
    auto* browseSketchButton = namedButton(box, "BitBtn4", "浏览");
    auto* choosePhotoButton = namedButton(box, "BitBtn7", "选择");
    auto* browsePhotoButton = namedButton(box, "BitBtn8", "浏览");
    filledBy_ = namedEdit(box, "Edit13", 25);
    reviewedBy_ = namedEdit(box, "Edit14", 25);
    filledOn_ = new DateTimeField(box);
    filledOn_->setObjectName("DateTimePicker1");
    filledOn_->setDisplayFormat("yyyy-MM-dd HH:mm:ss");
    filledOn_->setCalendarPopup(true);

    int r = 0;
    // Puts the caption right-aligned in column col and the field in col+1, spanning span columns.
    // Because r++ appears only on the second call of each line, two pairs share a row. For
    // example, the name goes to (0,0/1), the organisation code to (0,2/3), and r becomes 1.
    auto pair = [&](int row, int col, const char* caption, QWidget* field, int span = 1) {
        g->addWidget(new QLabel(caption, box), row, col, Qt::AlignRight);
        g->addWidget(field, row, col + 1, 1, span);
    };
    pair(r, 0, "库区名称：", name_);
    pair(r++, 2, "组织机构代码：", enterpriseCode_);
    pair(r, 0, "库区编号：", code_);
    pair(r++, 2, "邮政编码：", postal_);
    // A span of 3 stretches the picker over columns 1 to 3, the full width.
    pair(r++, 0, "库区所在地：", region_, 3);
    pair(r, 0, "经度：", longitude_);
    pair(r++, 2, "纬度：", latitude_);
    pair(r++, 0, "详细地址：", address_, 3);
    pair(r, 0, "库区平面示意图：", row(box, {sketchName_, chooseSketchButton, browseSketchButton}));
    pair(r++, 2, "主要入口照片：", row(box, {photoName_, choosePhotoButton, browsePhotoButton}));
    pair(r++, 0, "备注：", remark_, 3);
    pair(r, 0, "填报人：", filledBy_);
    pair(r++, 2, "审核人：", reviewedBy_);
    pair(r++, 0, "填报日期：", filledOn_);

    // textChanged fires on every keystroke and wipes the depot-specific fields. editingFinished
    // fires when the field is left and loads the depot under the finished code.
    connect(code_, &QLineEdit::textChanged, this, &TKdEditForm::codeChanged);
    connect(code_, &QLineEdit::editingFinished, this, guarded(prompter_, this, &TKdEditForm::codeLeft));
    connect(chooseSketchButton, &QPushButton::clicked, this, guarded(prompter_, this, &TKdEditForm::chooseSketch));
    connect(choosePhotoButton, &QPushButton::clicked, this, guarded(prompter_, this, &TKdEditForm::choosePhoto));
    connect(browseSketchButton, &QPushButton::clicked, this, [this] { browse(pendingSketch_, storedSketch_); });
    connect(browsePhotoButton, &QPushButton::clicked, this, [this] { browse(pendingPhoto_, storedPhoto_); });
    return box;
}

// The wipe keeps a half-typed code from showing another depot's images, position or indicators;
// name, address and the other text fields stay as they are.
void TKdEditForm::codeChanged()
{
    panel_->reset();
    sketchName_->clear();
    photoName_->clear();
    storedSketch_.clear();
    storedPhoto_.clear();
    pendingSketch_.clear();
    pendingPhoto_.clear();
    longitude_->clear();
    latitude_->clear();
}

void TKdEditForm::codeLeft()
{
    // Cleared first, so a code with no stored depot leaves the child-list buttons refusing until
    // the depot is saved; markSaved runs only when a depot was found.
    depot_.clear();
    const std::string code = trimmedText(code_);
    if (auto d = records::loadDepot(db_, enterprise_.toStdString(), code)) {
        showDepot(*d);
        markSaved();
    }
}

void TKdEditForm::showDepot(const records::Depot& d)
{
    {
        // The blocker keeps codeChanged from running its wipe for a code the program sets.
        const QSignalBlocker block(code_);
        code_->setText(toQString(d.kdbm));
    }
    depot_ = toQString(d.kdbm);
    depotName_ = toQString(d.kdmc);
    name_->setText(toQString(d.kdmc));
    formerCode_->setText(toQString(d.kdysbm));
    postal_->setText(toQString(d.yzbm));
    region_->setRegion(toQString(d.sheng), toQString(d.shi), toQString(d.xian), toQString(d.xzqhdm));
    address_->setText(toQString(d.xxdz));
    longitude_->setText(toQString(d.qyjd));
    latitude_->setText(toQString(d.qywd));
    remark_->setText(toQString(d.remark));
    filledBy_->setText(toQString(d.tbr));
    reviewedBy_->setText(toQString(d.shr));
    storedSketch_ = d.kdsypath;
    storedPhoto_ = d.kdqmpath;
    // A loaded depot has no pending images, so browse and save use the stored paths until a new
    // file is chosen.
    pendingSketch_.clear();
    pendingPhoto_.clear();
    sketchName_->setText(fileNameOf(d.kdsypath));
    photoName_->setText(fileNameOf(d.kdqmpath));
    records::IndicatorValues values;
    // An empty indicator text becomes a NULL value, which the panel shows as an empty field; any
    // other text goes through indicatorValue.
    for (const auto& [column, value] : d.indicators)
        values[column] = value.empty() ? db::Value{} : records::indicatorValue(value);
    panel_->showValues(values);
}

void TKdEditForm::reloadDerivedIndicators()
{
    // Reads by depot_, so it only finds rows after a depot has been loaded or saved; a column with
    // no stored value gets empty text.
    const auto stored = records::loadDepotIndicators(db_, enterprise_.toStdString(), depot_.toStdString());
    for (const char* column : kDerivedIndicators) {
        auto it = stored.find(column);
        panel_->edit(column)->setText(it == stored.end() ? QString() : toQString(records::numberText(it->second)));
    }
}

records::Depot TKdEditForm::depotFromFields() const
{
    records::Depot d;
    d.kdmc = trimmedText(name_);
    d.qyzzjgdm = enterprise_.toStdString();
    d.kdbm = trimmedText(code_);
    d.kdysbm = trimmedText(formerCode_);
    d.xzqhdm = region_->regionCode().toStdString();
    d.sheng = region_->province().toStdString();
    d.shi = region_->city().toStdString();
    d.xian = region_->county().toStdString();
    d.yzbm = trimmedText(postal_);
    d.xxdz = trimmedText(address_);
    d.qyjd = trimmedText(longitude_);
    d.qywd = trimmedText(latitude_);
    d.remark = trimmedText(remark_);
    d.tbr = trimmedText(filledBy_);
    d.shr = trimmedText(reviewedBy_);
    d.tbsj = filledOn_->dateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();
    // The stored paths go into the row; newly chosen files travel separately to saveDepot as
    // pending sources.
    d.kdsypath = storedSketch_;
    d.kdqmpath = storedPhoto_;
    d.indicators = panel_->texts();
    return d;
}

void TKdEditForm::chooseSketch()
{
    const QString file = askForPhotoFile(prompter_, this, context_, "库区平面示意图");
    if (file.isEmpty())
        return;
    // The file is only marked pending here; it is copied when the depot is saved.
    pendingSketch_.choose(file.toStdString());
    sketchName_->setText(QFileInfo(file).fileName());
}

void TKdEditForm::choosePhoto()
{
    // Hands over the photo-name and position edits with four decimal places, the precision the
    // longitude and latitude placeholders ask for, plus the place expected for the chosen region.
    ui::choosePhoto(prompter_, this, context_, "主要入口照片", pendingPhoto_, {photoName_, longitude_, latitude_},
                    photos::PositionDecimals::Four, expectedPlace(context_, region_->regionCode()));
}

void TKdEditForm::browse(const photos::PendingPhoto& pending, const std::string& stored)
{
    // photoToShow decides between the pending file and the stored path; when it returns nothing,
    // nothing is shown.
    if (auto file = photos::photoToShow(pending, context_.appDir, stored))
        prompter_.showFile(this, QString::fromStdString(file->string()));
}

bool TKdEditForm::save()
{
    // The entry carries the displayed image names beside the row, for checkDepotFields to check.
    records::DepotEntry entry{depotFromFields(), trimmedText(sketchName_), trimmedText(photoName_)};
    if (auto failure = records::checkDepotFields(entry)) {
        showFailure(prompter_, this, *failure);
        return false;
    }
    const records::Depot& d = entry.depot;
    // The overwrite question comes only when a row with the same enterprise and code exists;
    // answering no writes nothing.
    if (records::depotExists(db_, d.qyzzjgdm, d.kdbm) && !confirm(prompter_, this, "此库区编号已存在,是否覆盖原数据？"))
        return false;
    if (auto failure = records::checkDepotForWriting(d)) {
        showFailure(prompter_, this, *failure);
        return false;
    }
    // The photo position is checked against the place expected for the region code that is about
    // to be written.
    if (!positionKept(prompter_, this, {photoName_, longitude_, latitude_}, expectedPlace(context_, toQString(d.xzqhdm))))
        return false;
    records::Depot written;
    try {
        // Only pending images are passed as sources; an image that was not re-chosen gets an empty
        // path.
        written = records::saveDepot(db_, photoPlace(context_), d,
                                   {pendingSketch_.pending ? pendingSketch_.source : fs::path(),
                                    pendingPhoto_.pending ? pendingPhoto_.source : fs::path()});
    } catch (const std::exception& error) {
        prompter_.error(this, "错误", QString::fromStdString(error.what()));
        return false;
    }
    // The written row's paths, code and name replace the form's, so browse and the child lists use
    // what was stored.
    storedSketch_ = written.kdsypath;
    storedPhoto_ = written.kdqmpath;
    depot_ = toQString(written.kdbm);
    depotName_ = toQString(written.kdmc);
    reloadDerivedIndicators();
    markSaved();
    // The success notice, the saved signal and saveFinished run only after the pause given by
    // freshTime.
    pauseAfterSave(this, context_.settings.freshTime, [this] {
        prompter_.notice(this, Icon::Warning, records::kOperationTitle, "数据保存成功！");
        emit saved();
        saveFinished();
    });
    return true;
}

void TKdEditForm::requestChildList(void (TKdEditForm::*signal)(const QString&, const QString&, const QString&,
                                                                const QString&))
{
    // depot_ is empty until a depot has been loaded or saved, and the child lists need a stored
    // depot.
    if (depot_.isEmpty()) {
        prompter_.warning(this, records::kOperationTitle, "库区信息为空，请先添加库区信息或选择已有库区！");
        return;
    }
    // Emits whichever signal the member pointer names, with the enterprise, depot code, depot name
    // and region code.
    emit(this->*signal)(enterprise_, depot_, depotName_, region_->regionCode());
}

} // namespace veltora::ui
