#include "ui/records/YGFrm.h"
#include "db/Database.h"
#include "model/CodeLists.h"
#include "records/DepotChildren.h"
#include "shell/RunContext.h"
#include "ui/common/Prompter.h"
#include "ui/records/RecordGrid.h"
#include "ui/records/YGEditFrm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

const QString kTitle = QStringLiteral("操作提示");

template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

std::vector<GridColumn> gridColumns()
{
    return {{QStringLiteral("库区名称"), 200}, {QStringLiteral("油罐编号"), 100}, {QStringLiteral("油罐名称"), 100},
            {QStringLiteral("油罐规格"), 100}, {QStringLiteral("使用情况"), 100}, {QStringLiteral("油罐状态"), 100},
            {QStringLiteral("实际罐容"), 100}, {QStringLiteral("油罐照片"), 100}, {"xzqhdm", 0}};
}

void addLabels(QComboBox* box, const std::vector<model::CodeItem>& items)
{
    for (const auto& item : items)
        box->addItem(QString::fromStdString(item.label));
    box->setCurrentIndex(-1);
}

std::string ss(const QString& s) { return s.toStdString(); }

} // namespace

TYGForm::TYGForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm,
                 const QString& kdbm, const QString& kdmc, QWidget* parent)
    : TYGForm(ctx, db, prompter, qyzzjgdm, kdbm, kdmc,
              QString::fromStdString(records::depotRegionCode(db, ss(qyzzjgdm), ss(kdbm))), parent)
{
}

TYGForm::TYGForm(shell::RunContext& ctx, db::Database& db, Prompter& prompter, const QString& qyzzjgdm,
                 const QString& kdbm, const QString& kdmc, const QString& xzqhdm, QWidget* parent)
    : QDialog(parent), ctx_(ctx), db_(db), prompter_(prompter), qyzzjgdm_(qyzzjgdm), kdbm_(kdbm), kdmc_(kdmc),
      currentRegion_(xzqhdm), depotRegion_(xzqhdm)
{
    setObjectName(QStringLiteral("YGForm"));
    setWindowTitle(QStringLiteral("油罐信息查询"));
    buildControls();
    addLabels(ComboBox1, model::codeList(db_, "dm_yggg"));
    addLabels(ComboBox2, model::codeList(db_, "dm_ygsyqk"));
    addLabels(ComboBox3, model::codeList(db_, "dm_ygzt"));
    refresh(false);
}

void TYGForm::buildControls()
{
    auto* filters = new QGroupBox;
    auto* grid = new QGridLayout(filters);
    int column = 0;
    auto add = [&](const char* caption, QWidget* control) {
        auto* label = new QLabel(QString::fromUtf8(caption));
        label->setBuddy(control);
        grid->addWidget(label, column / 6, column % 6);
        grid->addWidget(control, column / 6, column % 6 + 1);
        column += 2;
    };
    auto editableCombo = [](const char* name) {
        auto* box = named(new QComboBox, name);
        box->setEditable(true);
        box->setMinimumWidth(140);
        return box;
    };
    add("油罐编号：", Edit1 = named(new QLineEdit, "Edit1"));
    add("油罐名称：", Edit2 = named(new QLineEdit, "Edit2"));
    add("油罐规格：", ComboBox1 = editableCombo("ComboBox1"));
    add("使用情况：", ComboBox2 = editableCombo("ComboBox2"));
    add("油罐状态：", ComboBox3 = editableCombo("ComboBox3"));
    add("油罐照片：", YGZP = named(new QComboBox, "YGZP"));
    YGZP->addItems({QString(), QStringLiteral("已上传图片"), QStringLiteral("未上传图片")});
    YGZP->setCurrentIndex(-1);

    auto* tools = new QHBoxLayout;
    BitBtn1 = named(new QPushButton(QStringLiteral("查询")), "BitBtn1");
    BitBtn2 = named(new QPushButton(QStringLiteral("添加")), "BitBtn2");
    BitBtn3 = named(new QPushButton(QStringLiteral("修改")), "BitBtn3");
    BitBtn4 = named(new QPushButton(QStringLiteral("删除")), "BitBtn4");
    BitBtn5 = named(new QPushButton(QStringLiteral("返回")), "BitBtn5");
    for (auto* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5}) {
        b->setAutoDefault(false);
        tools->addWidget(b);
    }
    tools->addStretch();

    DBGrid1 = named(new RecordGrid, "DBGrid1");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filters);
    layout->addLayout(tools);
    layout->addWidget(DBGrid1, 1);
    resize(1000, 560);

    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { takeRow(row); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int) { takeRow(row); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &TYGForm::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TYGForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TYGForm::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TYGForm::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TYGForm::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &QDialog::accept);
}

void TYGForm::refresh(bool clearRegion)
{
    DBGrid1->showRows(records::listTanks(db_, ss(qyzzjgdm_), ss(kdbm_), filter_ ? &*filter_ : nullptr), gridColumns());
    if (DBGrid1->rowCount() > 0) {
        takeRow(0);
        return;
    }
    currentCode_.clear();
    if (clearRegion)
        currentRegion_.clear();
}

void TYGForm::takeRow(int row)
{
    if (row < 0 || row >= DBGrid1->rowCount()) {
        if (DBGrid1->rowCount() == 0)
            currentCode_.clear(), currentRegion_.clear();
        return;
    }
    currentCode_ = DBGrid1->cell(row, 1);
    currentRegion_ = DBGrid1->cell(row, 8);
}

void TYGForm::openEditor(const QString& ygbm)
{
    editor_ = new TYGEditForm(ctx_, db_, prompter_, qyzzjgdm_, kdbm_, kdmc_, ygbm,
                              currentRegion_.isEmpty() ? depotRegion_ : currentRegion_, this);
    editor_->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor_, &TYGEditForm::saved, this, [this] {
        refresh(true);
        emit totalsChanged();
    });
    connect(editor_, &QDialog::finished, this, [this] {
        editor_ = nullptr;
        refresh(true);
        emit totalsChanged();
    });
    editor_->open();
}

void TYGForm::BitBtn1Click()
{
    records::TankFilter f;
    f.ygbm = ss(Edit1->text());
    f.ygmc = ss(Edit2->text());
    f.ygggmc = ss(ComboBox1->currentText());
    f.ygsyqkmc = ss(ComboBox2->currentText());
    f.ygztmc = ss(ComboBox3->currentText());
    const QString photo = YGZP->currentText();
    f.photo = photo == QStringLiteral("已上传图片")   ? records::TankFilter::Photo::With
              : photo == QStringLiteral("未上传图片") ? records::TankFilter::Photo::Without
                                                       : records::TankFilter::Photo::Any;
    filter_ = f;
    refresh(true);
}

void TYGForm::BitBtn2Click() { openEditor(QString()); }

void TYGForm::BitBtn3Click()
{
    if (currentCode_.isEmpty()) {
        prompter_.error(this, kTitle, QStringLiteral("请选择油罐！"));
        return;
    }
    openEditor(currentCode_);
}

void TYGForm::BitBtn4Click()
{
    if (currentCode_.isEmpty()) {
        prompter_.warning(this, kTitle, QStringLiteral("请选择要删除的记录！"));
        return;
    }
    const QString code = currentCode_;
    if (prompter_.message(this, Icon::Question, kTitle, QStringLiteral("请确认是否删除油罐信息，编号为：%1！").arg(code),
                          Buttons::OkCancel) != Answer::Ok)
        return;
    try {
        records::deleteTank(db_, ctx_.appDir, {ss(qyzzjgdm_), ss(kdbm_), ss(code)});
    } catch (const std::exception& e) {
        prompter_.error(this, QStringLiteral("错误"), QString::fromUtf8(e.what()));
        return;
    }
    refresh(false);
    emit totalsChanged();
}

} // namespace veltora::ui
