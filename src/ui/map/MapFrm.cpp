/*
 * A dialog that reads a map for a scope on a background task and shows it in a MapCanvas, with a
 * list of its doubtful positions beside it. The form owns the MapContent that was read and the
 * MapPainter built on it; the canvas and the list model only borrow them. Choosing a region
 * narrows scope_ below baseScope_ and reads again. Double-clicks on the canvas or the list go
 * through openRecord to a RecordOpener, whose saved signal triggers another read. Outlines are
 * loaded once in the constructor, and without them nothing is read.
 */
#include "ui/map/MapFrm.h"

#include "model/Regions.h"
#include "shell/ProgramFolder.h"
#include "shell/RunContext.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/Prompter.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/TextConversions.h"
#include "ui/map/DoubtfulPositionsModel.h"
#include "ui/map/MapCanvas.h"
#include "ui/records/RecordOpener.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

// The regions one level below a scope: provinces of the country, cities of
// a province, counties of a city; none below a county.
std::vector<model::Region> regionsBelow(db::Database& db, const geo::MapScope& scope) {
    model::Regions regions(db);
    // Any other prefix length gives an empty list, so fillRegions then offers the base scope
    // alone.
    switch (scope.regionPrefix.size()) {
    case 0: return regions.provinces();
    case 2: return regions.citiesOf(scope.regionPrefix);
    case 4: return regions.countiesOf(scope.regionPrefix);
    default: return {};
    }
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

TMapForm::TMapForm(shell::RunContext& context, db::Database& db, Prompter& prompter, QWidget* parent)
    : QDialog(parent), context_(context), db_(db), prompter_(prompter),
      baseScope_(context.settings.summaryEdition() ? geo::mapScopeOf(context.scope) : geo::ownDepotsScope()),
      scope_(baseScope_) {
    setObjectName("MapForm");
    setWindowTitle(QStringLiteral("分布地图"));
    resize(1000, 680); // within a 1024×768 screen

    regions_ = new QComboBox(this);
    regions_->setObjectName("ComboBox1");
    colouring_ = new QComboBox(this);
    colouring_->setObjectName("ComboBox2");
    colouring_->addItems({QStringLiteral("按仓容着色"), QStringLiteral("按类别着色")});
    auto* fitButton = button(this, "BitBtn1", QStringLiteral("全图"));
    auto* saveButton = button(this, "BitBtn2", QStringLiteral("保存图片"));
    auto* closeButton = button(this, "BitBtn3", QStringLiteral("关闭"));

    auto* tools = new QHBoxLayout;
    auto* regionLabel = new QLabel(QStringLiteral("范围："), this);
    tools->addWidget(regionLabel);
    tools->addWidget(regions_);
    tools->addWidget(new QLabel(QStringLiteral("着色："), this));
    tools->addWidget(colouring_);
    tools->addWidget(fitButton);
    tools->addWidget(saveButton);
    tools->addStretch();
    tools->addWidget(new QLabel(QStringLiteral("拖动平移，滚轮或 +/- 缩放，双击打开记录"), this));
    tools->addWidget(closeButton);
    // The enterprise edition shows its own depots only: there is nothing narrower to offer.
    regionLabel->setVisible(context_.settings.summaryEdition());
    regions_->setVisible(context_.settings.summaryEdition());

    canvas_ = new MapCanvas(this);
    doubtfulCount_ = new QLabel(QStringLiteral("位置存疑："), this);
    doubtfulCount_->setObjectName("Label1");
    doubtfulModel_ = new DoubtfulPositionsModel(this);
    doubtfulList_ = new QListView(this);
    doubtfulList_->setObjectName("ListView1");
    doubtfulList_->setModel(doubtfulModel_);
    doubtfulList_->setUniformItemSizes(true);
    doubtfulList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* side = new QVBoxLayout;
    side->addWidget(doubtfulCount_);
    side->addWidget(doubtfulList_, 1);

    auto* body = new QHBoxLayout;
    body->addWidget(canvas_, 1);
    body->addLayout(side);
    doubtfulList_->setFixedWidth(300);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(body, 1);

    task_ = new BackgroundTask(this, db_);
    opener_ = new RecordOpener(context_, db_, prompter_, this);
    // Each save from an editor opened here reads the map again, so the points and the doubtful
    // list follow the saved record.
    connect(opener_, &RecordOpener::saved, this, &TMapForm::reload);

    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(fitButton, &QPushButton::clicked, canvas_, &MapCanvas::fitToScope);
    connect(saveButton, &QPushButton::clicked, this, &TMapForm::savePicture);
    // Index 0 is the first item added (按仓容着色) and gives ByCapacity; any other index gives ByKind.
    connect(colouring_, &QComboBox::currentIndexChanged, this, [this](int index) {
        canvas_->setColouring(index == 0 ? map::Colouring::ByCapacity : map::Colouring::ByKind);
    });
    connect(regions_, &QComboBox::activated, this, &TMapForm::chooseRegion);
    connect(doubtfulList_, &QListView::clicked, this, &TMapForm::showDoubtful);
    connect(doubtfulList_, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { openRecord(doubtfulModel_->pointOf(index.row())); });
    connect(canvas_, &MapCanvas::pointActivated, this, &TMapForm::openRecord);

    // If loading the outlines fails, outlines_ stays empty, and reload below then returns at once,
    // leaving the canvas on its reading text.
    runGuarded(prompter_, this, [this] {
        outlines_ = geo::ProvinceOutlines::load(geo::outlinesFile(shell::deliveredDir()));
        fillRegions();
    });
    reload();
}

TMapForm::~TMapForm() = default;

void TMapForm::fillRegions() {
    regions_->clear();
    // The first item carries empty data, which chooseRegion reads as a return to the base scope.
    regions_->addItem(toQString(baseScope_.caption), QString());
    for (const model::Region& region : regionsBelow(db_, baseScope_))
        regions_->addItem(toQString(region.name), toQString(region.code));
}

void TMapForm::chooseRegion(int index) {
    const QString code = regions_->itemData(index).toString();
    // Empty data brings back baseScope_. Otherwise the code picks a region scope, captioned with
    // the base caption followed by the item's text.
    scope_ = code.isEmpty() ? baseScope_
                            : geo::regionScope(toStdString(code), baseScope_.caption + toStdString(regions_->itemText(index)),
                                               baseScope_);
    reload();
}

void TMapForm::reload() {
    // A call without outlines, or while a read runs, does nothing: a region choice or a save
    // during a read is dropped, not queued.
    if (!outlines_ || task_->isRunning())
        return;
    // The canvas and the model drop their borrowed pointers before painter_ and content_ are
    // freed, so neither of them can reach freed objects while the new read runs.
    canvas_->setMap(nullptr, nullptr);
    doubtfulModel_->setContent(nullptr);
    painter_.reset();
    content_.reset();
    // Region choice stays disabled until the read ends, whether it succeeds or fails.
    regions_->setEnabled(false);
    const geo::ProvinceOutlines* outlines = &*outlines_;
    task_->start(
        BackgroundTask::Kind::ReadsOnly,
        [scope = scope_, outlines](db::Database& db, const TaskControl&) {
            return std::make_shared<geo::MapContent>(geo::prepareMap(db, scope, *outlines));
        },
        [this](std::shared_ptr<geo::MapContent> content) {
            // The result is moved into form-owned storage first, because the painter is built over
            // *content_ and the canvas and model borrow both.
            content_ = std::make_unique<geo::MapContent>(std::move(*content));
            painter_ = std::make_unique<map::MapPainter>(*outlines_, *content_);
            canvas_->setMap(painter_.get(), content_.get());
            doubtfulModel_->setContent(content_.get());
            doubtfulCount_->setText(QStringLiteral("位置存疑：%1 处").arg(content_->doubtful.size()));
            regions_->setEnabled(true);
            // loaded is emitted only after the canvas, the model and the count all show the new
            // content.
            emit loaded();
        },
        [this](std::exception_ptr failure) {
            regions_->setEnabled(true);
            reportFailure(prompter_, this, failure);
        });
}

void TMapForm::showDoubtful(const QModelIndex& index) {
    const int point = doubtfulModel_->pointOf(index.row());
    // content_ is set here, because pointOf gives a point ≥ 0 only while the model holds content,
    // and the model gets its content together with content_.
    if (point < 0 || !content_->points.points[std::size_t(point)].placed())
        return;
    // The view centres on the point's plane position and zooms in to at least
    // MapContent::kChildrenFromPixelsPerKm; a point that is not placed is not centred.
    canvas_->centreOn(content_->plane[std::size_t(point)], geo::MapContent::kChildrenFromPixelsPerKm);
}

void TMapForm::openRecord(int point) {
    if (!content_ || point < 0)
        return;
    const geo::MapPoint& p = content_->points.points[std::size_t(point)];
    struct Target {
        RecordKind kind;
        const char* longitude;
    };
    // Depot and Warehouse map to their own record kinds; every other kind opens as a Tank. The
    // string goes to the opener as the field to open on.
    const Target target = p.kind == geo::PointKind::Depot       ? Target{RecordKind::Depot, "qyjd"}
                          : p.kind == geo::PointKind::Warehouse ? Target{RecordKind::Warehouse, "cfjd"}
                                                                : Target{RecordKind::Tank, "ygjd"};
    runGuarded(prompter_, this, [&] {
        opener_->open({target.kind, toQString(p.enterpriseCode), toQString(p.depotCode), toQString(p.code)},
                      target.longitude);
    });
}

void TMapForm::savePicture() {
    if (!painter_)
        return;
    // The default name is the scope caption followed by 分布地图.png; an empty answer ends here with
    // nothing written.
    const QString target = prompter_.saveFile(this, QStringLiteral("保存图片"), QStringLiteral("PNG图片(*.png)"),
                                              toQString(scope_.caption) + QStringLiteral("分布地图.png"),
                                              QStringLiteral("png"));
    if (target.isEmpty())
        return;
    // The png suffix is added when the chosen name does not have one.
    const QString file = withDefaultSuffix(target, QStringLiteral("png"));
    const bool saved = runGuarded(prompter_, this, [&] {
        // Renders the canvas's current view and colouring, so the picture matches the screen.
        map::savePng(painter_->render(canvas_->view(), canvas_->colouring()), toPath(file));
    });
    // The success note shows only when runGuarded reports that the save went through.
    if (saved)
        prompter_.information(this, QStringLiteral("提示"), QStringLiteral("保存成功！"));
}

} // namespace veltora::ui
