#pragma once
#include "model/Regions.h"

#include <QWidget>

class QComboBox;
class QLineEdit;

namespace veltora::ui {

// The province → city → county picker of the editors: three editable lists
// `ComboBox01`, `ComboBox02`, `ComboBox03` and the held county code. Choosing
// a province fills the cities, a city the counties; a county may also be typed
// (province-administered counties are not always listed) and is found by its
// names. Each change clears the held code and the street address edit; a
// county sets both.
class RegionPicker : public QWidget {
    Q_OBJECT
public:
    RegionPicker(db::Database& db, QWidget* parent = nullptr);

    // The edit that receives province + city + county when a county is set.
    void setAddressEdit(QLineEdit* address) { address_ = address; }

    // Shows a stored region: the three names and the code; the city and county
    // lists are not refilled until the province or city changes.
    void setRegion(const QString& province, const QString& city, const QString& county, const QString& code);

    QString province() const;
    QString city() const;
    QString county() const;
    QString regionCode() const { return code_; }

    QComboBox* provinceBox() const { return province_; }
    QComboBox* cityBox() const { return city_; }
    QComboBox* countyBox() const { return county_; }

    static const char* countyHint() { return "省直辖县请手工输入县名"; }

signals:
    void regionChanged();

private:
    void provinceChanged();
    void cityChanged();
    void countyChanged();
    void clearCodeAndAddress();
    static void fill(QComboBox* box, const std::vector<model::Region>& regions);

    model::Regions regions_;
    QComboBox* province_;
    QComboBox* city_;
    QComboBox* county_;
    QLineEdit* address_ = nullptr;
    QString code_;
};

} // namespace veltora::ui
