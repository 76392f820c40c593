#include "ui/records/YGEditFrm.h"
#include "model/CodeLists.h"
#include "model/Regions.h"
#include "records/FieldText.h"
#include "shell/RunContext.h"
#include "ui/common/GbkLineEdit.h"
#include "ui/common/Prompter.h"
#include "ui/records/CodeChoice.h"
#include "ui/records/EditorGrid.h"
#include "ui/records/RecordMessages.h"
#include "ui/records/FreshWait.h"
#include "ui/records/PhotoChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

const QString kTitle = QStringLiteral("操作提示");

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

} // namespace

TYGEditForm::TYGEditForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm,
                         const QString& kdbm, const QString& kdmc, const QString& ygbm, const QString& xzqhdm,
                         QWidget* parent)
    : QDialog(parent), ctx_(ctx), db_(db), prompter_(prompter), xzqhdm_(xzqhdm)
{
    setObjectName(QStringLiteral("YGEditForm"));
    setWindowTitle(QStringLiteral("油罐信息维护"));
    buildControls();

    KDMC->setText(kdmc);
    QYZZJGDM->setText(qyzzjgdm);
    KDBM->setText(kdbm);
    YGBM->setText(ygbm);
    pending_.clear();
    lastLeftCode_ = ygbm.trimmed();

    std::optional<records::LoadedTank> row;
    if (!ygbm.isEmpty())
        row = records::loadTank(db_, {ss(qyzzjgdm), ss(kdbm), ss(ygbm)});
    if (row)
        showRow(*row, false);
    fillCodeLists(row ? &*row : nullptr);
}

void TYGEditForm::buildControls()
{
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    EditorGrid form(grid);
    auto add = [&form](const char* caption, QWidget* control, int span = 1) { return form.add(caption, control, span); };
    const auto line = &EditorGrid::shown;
    const auto edit = &EditorGrid::edit;
    const auto combo = &EditorGrid::combo;
    const auto check = &EditorGrid::check;

    add("库区名称：", KDMC = line("KDMC"));
    add("组织机构代码：", QYZZJGDM = line("QYZZJGDM"));
    add("库区编号：", KDBM = line("KDBM"));
    add("油罐编号：", YGBM = edit("YGBM", 3, KeyFilter::digits()));
    add("油罐名称：", YGYSBM = edit("YGYSBM", 50, KeyFilter::any()));
    add("建设年份：", JSND = edit("JSND", 4, KeyFilter::digits()));
    add("油罐规格：", YGGG = combo("YGGG"));
    add("主要业务：", ZYYW = combo("ZYYW"));
    add("设计罐容(吨)：", SJGR = edit("SJGR", 0, KeyFilter::digits()));
    add("实际罐容(吨)：", SHJGR = edit("SHJGR", 0, KeyFilter::digits()));
    add("直径(米)：", ZJ = edit("ZJ", 0, KeyFilter::decimal(1)));
    add("装油线高度(米)：", ZYGD = edit("ZYGD", 0, KeyFilter::decimal(1)));
    add("高度(米)：", ZGD = edit("ZGD", 0, KeyFilter::decimal(1)));
    add("油罐状态：", YGZT = combo("YGZT"));
    add("使用情况：", SYQK = combo("SYQK"));
    form.nextRow();

    auto* equipment = new QWidget;
    auto* equipmentLayout = new QHBoxLayout(equipment);
    equipmentLayout->setContentsMargins(0, 0, 0, 0);
    equipmentLayout->addWidget(JRZZ = check("JRZZ", "加热设备"));
    equipmentLayout->addWidget(CWZZ = check("CWZZ", "测温设备"));
    equipmentLayout->addWidget(YWZZ = check("YWZZ", "液位设备"));
    equipmentLayout->addWidget(QTZZ = check("QTZZ", "其他"));
    equipmentLayout->addStretch();
    add("装备情况：", equipment, 2);
    add("备注：", REMARK = edit("REMARK", 40, KeyFilter::any()), 2);

    auto* photo = new QWidget;
    auto* photoLayout = new QHBoxLayout(photo);
    photoLayout->setContentsMargins(0, 0, 0, 0);
    photoLayout->addWidget(cfzp = line("cfzp"), 1);
    photoLayout->addWidget(BitBtn3 = named(new QPushButton(QStringLiteral("选择")), "BitBtn3"));
    photoLayout->addWidget(BitBtn6 = named(new QPushButton(QStringLiteral("浏览")), "BitBtn6"));
    add("油罐照片：", photo, 2);
    add("经度：", JD = named(new QLineEdit, "JD"));
    add("纬度：", WD = named(new QLineEdit, "WD"));
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(form.row() + 1, 1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2 = named(new QPushButton(QStringLiteral("保存")), "BitBtn2"));
    buttons->addWidget(BitBtn5 = named(new QPushButton(QStringLiteral("返回")), "BitBtn5"));
    buttons->addStretch();
    for (auto* b : {BitBtn2, BitBtn5, BitBtn3, BitBtn6})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addLayout(buttons);
    resize(760, 440);

    connect(YGBM, &QLineEdit::editingFinished, this, &TYGEditForm::YGBMExit);
    connect(YGBM, &QLineEdit::textChanged, this, &TYGEditForm::YGBMChange);
    connect(BitBtn2, &QPushButton::clicked, this, &TYGEditForm::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TYGEditForm::BitBtn3Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TYGEditForm::BitBtn6Click);
    connect(BitBtn5, &QPushButton::clicked, this, &QDialog::accept);
}

void TYGEditForm::fillCodeLists(const records::LoadedTank* row)
{
    const records::TankFields none;
    const auto& f = row ? row->fields : none;
    YGGG->setItems(model::codeList(db_, "dm_yggg"));
    selectStoredCode(YGGG, f.yggg.code);
    SYQK->setItems(model::codeList(db_, "dm_ygsyqk"));
    selectStoredCode(SYQK, f.syqk.code);
    YGZT->setItems(model::codeList(db_, "dm_ygzt"));
    selectStoredCode(YGZT, f.ygzt.code);
    ZYYW->setItems(model::codeList(db_, "dm_zyyw"));
    selectStoredCode(ZYYW, f.zyyw.code);
}

void TYGEditForm::showRow(const records::LoadedTank& row, bool setCheckBoxes)
{
    const auto& f = row.fields;
    YGBM->setText(qs(f.ygbm));
    lastLeftCode_ = YGBM->text().trimmed();
    YGYSBM->setText(qs(f.ygmc));
    JSND->setText(qs(f.jsnd));
    SJGR->setText(qs(f.sjgr));
    SHJGR->setText(qs(f.shjgr));
    ZJ->setText(qs(f.zj));
    ZYGD->setText(qs(f.zygd));
    ZGD->setText(qs(f.zgd));
    REMARK->setText(qs(f.remark));
    const std::pair<QCheckBox*, bool> boxes[] = {{JRZZ, f.jrzz}, {CWZZ, f.cwzz}, {YWZZ, f.ywzz}, {QTZZ, f.qtzz}};
    for (auto [box, on] : boxes)
        if (setCheckBoxes || on)
            box->setChecked(on);
    if (row.jd.text)
        JD->setText(qs(*row.jd.text));
    if (row.wd.text)
        WD->setText(qs(*row.wd.text));
    if (row.jd.unreadable || row.wd.unreadable)
        prompter_.warning(this, kTitle, QStringLiteral("油罐的经纬度无法识别，请重新填写！"));
    storedPhotoPath_ = row.photoPath;
    cfzp->setText(qs(row.photoPath));
    photoFullPath_ = row.photoPath.empty() ? QString() : qs((ctx_.appDir / row.photoPath).string());
}

records::TankFields TYGEditForm::fields() const
{
    records::TankFields f;
    f.qyzzjgdm = ss(QYZZJGDM->text());
    f.kdbm = ss(KDBM->text());
    f.ygbm = ss(YGBM->text());
    f.ygmc = ss(YGYSBM->text());
    f.jsnd = ss(JSND->text());
    f.yggg = chosen(YGGG);
    f.zyyw = chosen(ZYYW);
    f.ygzt = chosen(YGZT);
    f.syqk = chosen(SYQK);
    f.sjgr = ss(SJGR->text());
    f.shjgr = ss(SHJGR->text());
    f.zj = ss(ZJ->text());
    f.zygd = ss(ZYGD->text());
    f.zgd = ss(ZGD->text());
    f.jrzz = JRZZ->isChecked();
    f.cwzz = CWZZ->isChecked();
    f.ywzz = YWZZ->isChecked();
    f.qtzz = QTZZ->isChecked();
    f.remark = ss(REMARK->text());
    f.photoName = ss(cfzp->text());
    f.jd = ss(JD->text());
    f.wd = ss(WD->text());
    return f;
}

void TYGEditForm::forgetPhoto()
{
    cfzp->clear();
    JD->clear();
    WD->clear();
    storedPhotoPath_.clear();
    photoFullPath_.clear();
    pending_.clear();
}

// Leaving the code field loads the tank of that code; a code left unchanged
// keeps what the form holds.
void TYGEditForm::YGBMExit()
{
    const QString code = YGBM->text().trimmed();
    if (code == lastLeftCode_)
        return;
    lastLeftCode_ = code;
    pending_.clear();
    if (code.isEmpty())
        return;
    auto row = records::loadTank(db_, {ss(QYZZJGDM->text()), ss(KDBM->text()), ss(code)});
    if (!row)
        return;
    showRow(*row, true);
    const auto& f = row->fields;
    selectStoredCode(YGGG, f.yggg.code);
    selectStoredCode(SYQK, f.syqk.code);
    selectStoredCode(YGZT, f.ygzt.code);
    selectStoredCode(ZYYW, f.zyyw.code);
}

void TYGEditForm::YGBMChange() { forgetPhoto(); }

void TYGEditForm::BitBtn2Click()
{
    const auto f = fields();
    if (auto failure = records::checkTankFields(f)) {
        showFailure(prompter_, this, *failure);
        return;
    }
    try {
        if (records::tankOverwriteNeedsQuestion(db_, f)
            && prompter_.message(this, Icon::Question, kTitle, QStringLiteral("此油罐编号已存在,是否覆盖原数据？"),
                                 Buttons::OkCancel) != Answer::Ok)
            return;
        if (auto failure = records::checkTankCompleteness(f)) {
            showFailure(prompter_, this, *failure);
            return;
        }
        std::string photoPath = storedPhotoPath_;
        const model::Regions regions(db_);
        const photos::PhotoKey key{ss(xzqhdm_), ss(QYZZJGDM->text()), ss(KDBM->text()), records::trimmed(f.ygbm)};
        if (auto stored = photos::storePendingPhoto(pending_, f.photoName, photos::PhotoKind::Tank, key, regions,
                                                    ctx_.appDir,
                                                    {ctx_.settings.imageWidth, ctx_.settings.compressScale,
                                                     ctx_.settings.imagePixelLimit}))
            photoPath = *stored;
        records::saveTank(db_, f, photoPath);
        storedPhotoPath_ = photoPath;
    } catch (const std::exception& e) {
        prompter_.error(this, QStringLiteral("错误"), QString::fromUtf8(e.what()));
        return;
    }
    waitAfterSave(ctx_.settings.freshTime);
    prompter_.warning(this, kTitle, QStringLiteral("数据保存成功！"));
    emit saved();
}

void TYGEditForm::BitBtn3Click()
{
    const QString file = choosePhoto(prompter_, this, ctx_, pending_, {cfzp, JD, WD});
    if (!file.isEmpty())
        photoFullPath_ = file;
}

void TYGEditForm::BitBtn6Click()
{
    if (!photoFullPath_.isEmpty())
        prompter_.openWithDefaultProgram(photoFullPath_);
}

} // namespace veltora::ui
