#include "ui/records/CFEditFrm.h"
#include "db/Error.h"
#include "model/CodeLists.h"
#include "model/Regions.h"
#include "records/FieldText.h"
#include "shell/RunContext.h"
#include "ui/common/GbkLineEdit.h"
#include "ui/common/Prompter.h"
#include "ui/records/AJHWFrm.h"
#include "ui/records/CodeChoice.h"
#include "ui/records/EditorGrid.h"
#include "ui/records/RecordMessages.h"
#include "ui/records/FreshWait.h"
#include "ui/records/PhotoChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

const QString kTitle = QStringLiteral("操作提示");

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

} // namespace

TCFEditForm::TCFEditForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm,
                         const QString& kdbm, const QString& kdmc, const QString& cfbm, const QString& xzqhdm,
                         QWidget* parent)
    : QDialog(parent), ctx_(ctx), db_(db), prompter_(prompter), xzqhdm_(xzqhdm)
{
    setObjectName(QStringLiteral("CFEditForm"));
    setWindowTitle(QStringLiteral("仓房信息维护"));
    buildControls();

    RBSZ->setChecked(true);
    KDMC->setText(kdmc);
    QYZZJGDM->setText(qyzzjgdm);
    KDBM->setText(kdbm);
    CFBM->setText(cfbm);
    savedCode_.clear();
    pending_.clear();
    lastLeftCode_ = cfbm.trimmed();

    std::optional<records::LoadedWarehouse> row;
    if (!cfbm.isEmpty())
        row = records::loadWarehouse(db_, {ss(qyzzjgdm), ss(kdbm), ss(cfbm)});
    if (row)
        showRow(*row, false);
    fillCodeLists(row ? &*row : nullptr);
}

void TCFEditForm::buildControls()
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
    add("仓房编号：", CFBM = edit("CFBM", 3, KeyFilter::digits()));
    add("仓房名称：", CFMC = edit("CFMC", 50, KeyFilter::any()));
    add("建设年份：", JSND = edit("JSND", 4, KeyFilter::digits()));
    add("仓房类型：", CFLX = combo("CFLX"));
    auto* storage = new QWidget;
    auto* storageLayout = new QHBoxLayout(storage);
    storageLayout->setContentsMargins(0, 0, 0, 0);
    storageLayout->addWidget(RBSZ = named(new QRadioButton(QStringLiteral("散装")), "RBSZ"));
    storageLayout->addWidget(RBBZ = named(new QRadioButton(QStringLiteral("包装")), "RBBZ"));
    storageLayout->addStretch();
    add("储粮方式：", storage);
    add("仓房结构_地面：", CFJG_DM = combo("CFJG_DM"));
    add("仓房结构_墙体：", CFJG_QT = combo("CFJG_QT"));
    add("仓房结构_屋面：", CFJG_WD = combo("CFJG_WD"));
    add("主要业务：", ZYYW = combo("ZYYW"));
    add("设计仓容(吨)：", SJCR = edit("SJCR", 0, KeyFilter::digits()));
    add("实际仓容(吨)：", SHJCR = edit("SHJCR", 0, KeyFilter::digits()));
    add("仓内长度(米)：", C = edit("C", 0, KeyFilter::decimal(1)));
    add("仓内宽度(米)：", K = edit("K", 0, KeyFilter::decimal(1)));
    add("檐口高度(米)：", YG = edit("YG", 0, KeyFilter::decimal(1)));
    add("仓内直径(米)：", Z = edit("Z", 0, KeyFilter::decimal(1)));
    add("装粮线高度(米)：", ZG = edit("ZG", 0, KeyFilter::decimal(1)));
    add("仓房状态：", CFZT = combo("CFZT"));
    add("使用情况：", CFSYQK = combo("CFSYQK"));
    form.nextRow();

    auto* techniques = new QWidget;
    auto* techniquesLayout = new QGridLayout(techniques);
    techniquesLayout->setContentsMargins(0, 0, 0, 0);
    techniquesLayout->addWidget(JSJCW = check("JSJCW", "计算机测温"), 0, 0);
    techniquesLayout->addWidget(JXTF = check("JXTF", "机械通风"), 0, 1);
    techniquesLayout->addWidget(HLXZ = check("HLXZ", "环流熏蒸"), 0, 2);
    techniquesLayout->addWidget(DWCL = check("DWCL", "低温储粮"), 1, 0);
    techniquesLayout->addWidget(QDCL = check("QDCL", "气调储粮"), 1, 1);
    techniquesLayout->addWidget(QTJS = check("QTJS", "其他"), 1, 2);
    add("保粮技术应用情况：", techniques, 2);
    add("备注：", REMARK = edit("REMARK", 40, KeyFilter::any()), 2);

    auto* photo = new QWidget;
    auto* photoLayout = new QHBoxLayout(photo);
    photoLayout->setContentsMargins(0, 0, 0, 0);
    photoLayout->addWidget(cfzp = line("cfzp"), 1);
    photoLayout->addWidget(BitBtn3 = named(new QPushButton(QStringLiteral("选择")), "BitBtn3"));
    photoLayout->addWidget(BitBtn6 = named(new QPushButton(QStringLiteral("浏览")), "BitBtn6"));
    add("仓房照片：", photo, 2);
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
    buttons->addWidget(BitBtn8 = named(new QPushButton(QStringLiteral("廒间货位")), "BitBtn8"));
    buttons->addWidget(BitBtn5 = named(new QPushButton(QStringLiteral("返回")), "BitBtn5"));
    buttons->addStretch();
    for (auto* b : {BitBtn2, BitBtn8, BitBtn5, BitBtn3, BitBtn6})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addLayout(buttons);
    resize(760, 560);

    connect(CFBM, &QLineEdit::editingFinished, this, &TCFEditForm::CFBMExit);
    connect(CFBM, &QLineEdit::textChanged, this, &TCFEditForm::CFBMChange);
    connect(BitBtn2, &QPushButton::clicked, this, &TCFEditForm::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TCFEditForm::BitBtn3Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TCFEditForm::BitBtn6Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TCFEditForm::BitBtn8Click);
    connect(BitBtn5, &QPushButton::clicked, this, &QDialog::accept);
}

void TCFEditForm::fillCodeLists(const records::LoadedWarehouse* row)
{
    const records::WarehouseFields none;
    const auto& f = row ? row->fields : none;
    CFLX->setItems(model::codeList(db_, "dm_cflx"));
    selectStoredCode(CFLX, f.cflx.code);
    CFJG_WD->setItems(model::roofAndWallStructures(db_));
    selectStoredCode(CFJG_WD, f.cfjgWd.code);
    CFJG_QT->setItems(model::roofAndWallStructures(db_));
    selectStoredCode(CFJG_QT, f.cfjgQt.code);
    CFJG_DM->setItems(model::floorStructures(db_));
    selectStoredCode(CFJG_DM, f.cfjgDm.code);
    CFZT->setItems(model::codeList(db_, "dm_cfzt"));
    selectStoredCode(CFZT, f.cfzt.code);
    CFSYQK->setItems(model::codeList(db_, "dm_cfsyqk"));
    selectStoredCode(CFSYQK, f.cfsyqk.code);
    ZYYW->setItems(model::codeList(db_, "dm_zyyw"));
    selectStoredCode(ZYYW, f.zyyw.code);
}

void TCFEditForm::showRow(const records::LoadedWarehouse& row, bool setCheckBoxes)
{
    const auto& f = row.fields;
    savedCode_ = qs(f.cfbm);
    CFBM->setText(qs(f.cfbm));
    lastLeftCode_ = CFBM->text().trimmed();
    CFMC->setText(qs(f.cfmc));
    JSND->setText(qs(f.jsnd));
    showCoordinates(row);
    storedPhotoPath_ = row.photoPath;
    cfzp->setText(qs(row.photoPath));
    photoFullPath_ = row.photoPath.empty() ? QString() : qs((ctx_.appDir / row.photoPath).string());
    const std::pair<QCheckBox*, bool> boxes[] = {{JSJCW, f.jsjcw}, {JXTF, f.jxtf}, {HLXZ, f.hlxz},
                                                 {DWCL, f.dwcl},   {QDCL, f.qtcl}, {QTJS, f.qtjs}};
    for (auto [box, on] : boxes)
        if (setCheckBoxes || on)
            box->setChecked(on);
    REMARK->setText(qs(f.remark));
    SJCR->setText(qs(f.sjcr));
    SHJCR->setText(qs(f.shjcr));
    C->setText(qs(f.cncd));
    K->setText(qs(f.cnkd));
    YG->setText(qs(f.ykgd));
    Z->setText(qs(f.cnzj));
    ZG->setText(qs(f.zlxgd));
    if (f.bagged)
        RBBZ->setChecked(true);
}

void TCFEditForm::showCoordinates(const records::LoadedWarehouse& row)
{
    if (row.jd.text)
        JD->setText(qs(*row.jd.text));
    if (row.wd.text)
        WD->setText(qs(*row.wd.text));
    if (row.jd.unreadable || row.wd.unreadable)
        prompter_.warning(this, kTitle, QStringLiteral("仓房的经纬度无法识别，请重新填写！"));
}

records::WarehouseFields TCFEditForm::fields() const
{
    records::WarehouseFields f;
    f.qyzzjgdm = ss(QYZZJGDM->text());
    f.kdbm = ss(KDBM->text());
    f.cfbm = ss(CFBM->text());
    f.cfmc = ss(CFMC->text());
    f.jsnd = ss(JSND->text());
    f.cflx = chosen(CFLX);
    f.cfjgDm = chosen(CFJG_DM);
    f.cfjgQt = chosen(CFJG_QT);
    f.cfjgWd = chosen(CFJG_WD);
    f.zyyw = chosen(ZYYW);
    f.cfzt = chosen(CFZT);
    f.cfsyqk = chosen(CFSYQK);
    f.bagged = RBBZ->isChecked();
    f.sjcr = ss(SJCR->text());
    f.shjcr = ss(SHJCR->text());
    f.cncd = ss(C->text());
    f.cnkd = ss(K->text());
    f.ykgd = ss(YG->text());
    f.cnzj = ss(Z->text());
    f.zlxgd = ss(ZG->text());
    f.jsjcw = JSJCW->isChecked();
    f.jxtf = JXTF->isChecked();
    f.hlxz = HLXZ->isChecked();
    f.dwcl = DWCL->isChecked();
    f.qtcl = QDCL->isChecked();
    f.qtjs = QTJS->isChecked();
    f.remark = ss(REMARK->text());
    f.photoName = ss(cfzp->text());
    f.jd = ss(JD->text());
    f.wd = ss(WD->text());
    return f;
}

void TCFEditForm::forgetPhoto()
{
    cfzp->clear();
    JD->clear();
    WD->clear();
    storedPhotoPath_.clear();
    photoFullPath_.clear();
    pending_.clear();
}

// Leaving the code field loads the warehouse of that code. A code left
// unchanged keeps what the form holds, a chosen photo included.
void TCFEditForm::CFBMExit()
{
    const QString code = CFBM->text().trimmed();
    if (code == lastLeftCode_)
        return;
    lastLeftCode_ = code;
    savedCode_.clear();
    pending_.clear();
    RBSZ->setChecked(true);
    if (code.isEmpty())
        return;
    auto row = records::loadWarehouse(db_, {ss(QYZZJGDM->text()), ss(KDBM->text()), ss(code)});
    if (!row)
        return;
    showRow(*row, true);
    const auto& f = row->fields;
    selectStoredCode(CFLX, f.cflx.code);
    selectStoredCode(CFJG_WD, f.cfjgWd.code);
    selectStoredCode(CFJG_QT, f.cfjgQt.code);
    selectStoredCode(CFJG_DM, f.cfjgDm.code);
    selectStoredCode(CFZT, f.cfzt.code);
    selectStoredCode(CFSYQK, f.cfsyqk.code);
    selectStoredCode(ZYYW, f.zyyw.code);
}

// The photo's file name is derived from the code, so a new code forgets them.
void TCFEditForm::CFBMChange() { forgetPhoto(); }

void TCFEditForm::BitBtn2Click()
{
    const auto f = fields();
    if (auto failure = records::checkWarehouseFields(f)) {
        showFailure(prompter_, this, *failure);
        return;
    }
    try {
        if (records::warehouseOverwriteNeedsQuestion(db_, f)
            && prompter_.message(this, Icon::Question, kTitle, QStringLiteral("此仓房编号已存在,是否覆盖原数据？"),
                                 Buttons::OkCancel) != Answer::Ok)
            return;
        std::string photoPath = storedPhotoPath_;
        const model::Regions regions(db_);
        const photos::PhotoKey key{ss(xzqhdm_), ss(QYZZJGDM->text()), ss(KDBM->text()), records::trimmed(f.cfbm)};
        if (auto stored = photos::storePendingPhoto(pending_, f.photoName, photos::PhotoKind::Warehouse, key, regions,
                                                    ctx_.appDir,
                                                    {ctx_.settings.imageWidth, ctx_.settings.compressScale,
                                                     ctx_.settings.imagePixelLimit}))
            photoPath = *stored;
        records::saveWarehouse(db_, f, photoPath);
        storedPhotoPath_ = photoPath;
    } catch (const std::exception& e) {
        prompter_.error(this, QStringLiteral("错误"), QString::fromUtf8(e.what()));
        return;
    }
    waitAfterSave(ctx_.settings.freshTime);
    savedCode_ = CFBM->text();
    prompter_.warning(this, kTitle, QStringLiteral("数据保存成功！"));
    emit saved();
}

void TCFEditForm::BitBtn3Click()
{
    const QString file = choosePhoto(prompter_, this, ctx_, pending_, {cfzp, JD, WD});
    if (!file.isEmpty())
        photoFullPath_ = file;
}

void TCFEditForm::BitBtn6Click()
{
    if (!photoFullPath_.isEmpty())
        prompter_.openWithDefaultProgram(photoFullPath_);
}

void TCFEditForm::BitBtn8Click()
{
    if (savedCode_.isEmpty()) {
        prompter_.error(this, kTitle, QStringLiteral("仓房信息为空，请先添加仓房信息或选择已有仓房！"));
        return;
    }
    auto* bays = new TAJHWForm(ctx_, db_, prompter_, QYZZJGDM->text(), KDBM->text(), savedCode_, this);
    bays->setAttribute(Qt::WA_DeleteOnClose);
    bays->open();
}

} // namespace veltora::ui
