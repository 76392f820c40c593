/*
 * Tests RegionPicker, three linked combo boxes for province, city and county backed by the test
 * folder's database, and CodeListComboBox, which loads a code list table and keeps each code
 * beside its label. Choosing a province fills the city list and empties the levels below it;
 * choosing a city fills the counties, and only a county of the chosen city yields a region code.
 * When an address edit is attached, each choice rewrites or clears it, while setRegion shows a
 * stored region without filling the lists or touching the address.
 */
#include "support/TestFolder.h"
#include "ui/common/CodeListComboBox.h"
#include "ui/common/RegionPicker.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace veltora;

class RegionPickerTest : public QObject {
    Q_OBJECT
private slots:
    void cascadeFromProvinceToCounty()
    {
        test::TestFolder folder;
        QLineEdit address;
        ui::RegionPicker picker(folder.db());
        picker.setAddressEdit(&address);
        address.setText("旧地址");
        // Provinces are loaded at construction; the city list stays empty until a province is
        // chosen.
        QVERIFY(picker.provinceBox()->count() > 30);
        QCOMPARE(picker.cityBox()->count(), 0);

        picker.provinceBox()->setCurrentText("河南省");
        QVERIFY(picker.cityBox()->findText("郑州市") >= 0);
        QCOMPARE(picker.cityBox()->findText("石家庄市"), -1);
        QCOMPARE(picker.city(), QString());
        QCOMPARE(picker.countyBox()->count(), 0);
        // Choosing a province clears the attached address edit, replacing the text set before.
        QCOMPARE(address.text(), QString());

        picker.cityBox()->setCurrentText("郑州市");
        QVERIFY(picker.countyBox()->findText("金水区") >= 0);
        // A city alone gives no region code; only a matching county sets one.
        QCOMPARE(picker.regionCode(), QString());

        picker.countyBox()->setCurrentIndex(picker.countyBox()->findText("金水区"));
        QCOMPARE(picker.regionCode(), QString("410105"));
        // The address is the province, city and county names joined with no separator.
        QCOMPARE(address.text(), QString("河南省郑州市金水区"));

        // A typed county name that is not a county of this city leaves no code.
        picker.countyBox()->setEditText("海淀区");
        QCOMPARE(picker.regionCode(), QString());

        // Choosing another province empties everything below it again.
        picker.countyBox()->setCurrentIndex(picker.countyBox()->findText("中牟县"));
        QCOMPARE(picker.regionCode(), QString("410122"));
        picker.provinceBox()->setCurrentText("湖北省");
        QCOMPARE(picker.regionCode(), QString());
        QCOMPARE(picker.county(), QString());
        QCOMPARE(picker.countyBox()->count(), 0);
        QCOMPARE(address.text(), QString());
    }

    void provinceAdministeredCountyIsTyped()
    {
        test::TestFolder folder;
        ui::RegionPicker picker(folder.db());
        picker.provinceBox()->setCurrentText("河南省");
        // The city box is editable, so a name that is not in its list can be typed, and the county
        // typed under it is still resolved to a code.
        picker.cityBox()->setEditText("省直辖县");
        picker.countyBox()->setEditText("济源市");
        QCOMPARE(picker.regionCode(), QString("419001"));
        // The tooltip of the county box tells the user to type such a county by hand.
        QCOMPARE(picker.countyBox()->toolTip(), QString("省直辖县请手工输入县名"));
    }

    void storedRegionIsShownWithoutRefilling()
    {
        test::TestFolder folder;
        QLineEdit address;
        ui::RegionPicker picker(folder.db());
        picker.setAddressEdit(&address);
        address.setText("金水路1号");
        picker.setRegion("河南省", "郑州市", "金水区", "410105");
        QCOMPARE(picker.province(), QString("河南省"));
        QCOMPARE(picker.county(), QString("金水区"));
        QCOMPARE(picker.regionCode(), QString("410105"));
        // setRegion leaves the city list empty, so the shown values do not depend on the lists
        // having been filled.
        QCOMPARE(picker.cityBox()->count(), 0);
        // Text typed into the address before setRegion survives, unlike a choice made in the
        // boxes.
        QCOMPARE(address.text(), QString("金水路1号"));
    }

    void codeListKeepsCodesBesideLabels()
    {
        test::TestFolder folder;
        ui::CodeListComboBox box;
        box.setEditable(true);
        box.load(folder.db(), "dm_qyxz");
        // The dm_qyxz list holds six rows in the test database; itemText gives labels while code()
        // reads the code of the current item, empty when none is current.
        QCOMPARE(box.count(), 6);
        QCOMPARE(box.itemText(5), QString("事业单位"));
        QCOMPARE(box.code(), QString());
        box.selectLabel("事业单位");
        QCOMPARE(box.code(), QString("99"));
        // Edit text that matches no label is kept as the label but leaves the code empty.
        box.setEditText("国有");
        QCOMPARE(box.label(), QString("国有"));
        QCOMPARE(box.code(), QString());
        // selectCode finds the item by its code and makes that item's label current.
        box.selectCode("02");
        QCOMPARE(box.label(), QString("民营企业"));
    }
};

QTEST_MAIN(RegionPickerTest)
#include "test_region_picker.moc"
