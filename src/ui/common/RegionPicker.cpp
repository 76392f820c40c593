/*
 * Builds the three editable combo boxes in a row and fills each one from the regions database as
 * the one before it changes. The change slots cascade province → city → county. Each slot clears
 * the held code and the address edit, then refills the lists below it under a signal blocker, so
 * refilling never re-enters a slot. Only countyChanged sets code_, from a county found by all
 * three names. setRegion writes the texts with signals blocked, so the code it is given stays in
 * place.
 */
#include "ui/common/RegionPicker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>

namespace veltora::ui {

namespace {

QComboBox* editableList(QWidget* parent, const char* name, int width)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // Typed text stays in the edit and is never added as an item, so a typed county does not grow
    // the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(width);
    return box;
}

std::string stdText(const QComboBox* box) { return box->currentText().trimmed().toStdString(); }

} // namespace

RegionPicker::RegionPicker(db::Database& db, QWidget* parent)
    : QWidget(parent), regions_(db), province_(editableList(this, "ComboBox01", 120)),
      city_(editableList(this, "ComboBox02", 120)), county_(editableList(this, "ComboBox03", 140))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(province_);
    layout->addWidget(city_);
    layout->addWidget(county_);
    county_->setToolTip(countyHint());
    county_->lineEdit()->setPlaceholderText(countyHint());

    fill(province_, regions_.provinces());
    connect(province_, &QComboBox::currentTextChanged, this, &RegionPicker::provinceChanged);
    connect(city_, &QComboBox::currentTextChanged, this, &RegionPicker::cityChanged);
    connect(county_, &QComboBox::currentTextChanged, this, &RegionPicker::countyChanged);
}

void RegionPicker::fill(QComboBox* box, const std::vector<model::Region>& regions)
{
    // Blocked so that clearing and refilling do not fire currentTextChanged into the change slots.
    const QSignalBlocker block(box);
    box->clear();
    for (const auto& r : regions)
        box->addItem(QString::fromStdString(r.name));
    // No item is preselected and the edit is emptied, so the user must pick or type.
    box->setCurrentIndex(-1);
    box->setEditText({});
}

void RegionPicker::setRegion(const QString& province, const QString& city, const QString& county,
                             const QString& code)
{
    // Blocking the change slots keeps them from clearing the code set below or refilling the
    // lists.
    for (auto [box, text] : {std::pair{province_, province}, {city_, city}, {county_, county}}) {
        const QSignalBlocker block(box);
        box->setEditText(text);
    }
    code_ = code;
}

QString RegionPicker::province() const { return province_->currentText().trimmed(); }
QString RegionPicker::city() const { return city_->currentText().trimmed(); }
QString RegionPicker::county() const { return county_->currentText().trimmed(); }

void RegionPicker::clearCodeAndAddress()
{
    code_.clear();
    if (address_)
        address_->clear();
}

void RegionPicker::provinceChanged()
{
    clearCodeAndAddress();
    std::vector<model::Region> cities;
    // Cities are looked up by the first two characters of the found province's code. An unknown
    // province name leaves the city list empty, and the county list is emptied in every case.
    if (auto p = regions_.provinceByName(stdText(province_)))
        cities = regions_.citiesOf(p->code.substr(0, 2));
    fill(city_, cities);
    fill(county_, {});
    emit regionChanged();
}

void RegionPicker::cityChanged()
{
    clearCodeAndAddress();
    std::vector<model::Region> counties;
    if (auto c = regions_.cityByName(stdText(province_), stdText(city_)))
        counties = regions_.countiesOf(c->code.substr(0, 4));
    fill(county_, counties);
    county_->setEnabled(true);
    emit regionChanged();
}

void RegionPicker::countyChanged()
{
    clearCodeAndAddress();
    // Looked up by names, so a typed county that matches is accepted; no match leaves the code
    // empty.
    if (auto c = regions_.countyByNames(stdText(province_), stdText(city_), stdText(county_)))
        code_ = QString::fromStdString(c->code);
    // The address receives the three texts even when no county code was found.
    if (address_)
        address_->setText(province() + city() + county());
    emit regionChanged();
}

} // namespace veltora::ui
