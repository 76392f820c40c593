// veltora-screenshots OUTDIR: renders the enterprise edition's map window
// offscreen into OUTDIR/map-enterprise.png, for the README: an enterprise's
// two depots with their warehouses and tanks around them, coloured by kind,
// and a warehouse stored far outside its province listed as doubtful.
#include "Screenshots.h"
#include "db/Database.h"
#include "records/CoordinateCipher.h"
#include "shell/ProgramFolder.h"
#include "shell/RunContext.h"
#include "ui/common/QtPrompter.h"
#include "ui/map/MapFrm.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <iostream>

using namespace veltora;

namespace {

// One warehouse or tank: its depot's code, its own code and name, coordinates as decimal text to
// encrypt, and the figure bound into sjcr or sjgr.
struct Child {
    const char* depot;
    const char* code;
    const char* name;
    const char* lon;
    const char* lat;
    int design;
};

void fillSampleEnterprise(db::Database& db)
{
    // The enterprise and its depots get plain coordinates; their warehouses and tanks below store
    // theirs encrypted.
    db.exec(R"sql(
        INSERT INTO tz_qiye (qyzzjgdm, qymc, xzqhdm) VALUES ('41010523X', '郑州金粮储备有限公司', '410105');
        INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc, xzqhdm, qyjd, qywd, xgsj) VALUES
            ('41010523X', '001', '金水一号库区', '410105', 113.6620, 34.8010, '2026-06-30 17:00:00'),
            ('41010523X', '002', '金水二号库区', '410105', 113.6790, 34.7950, '2026-06-30 17:00:00');
    )sql");
    // All but the last warehouse lie within a few hundred metres of their depot; the last one's
    // coordinates are hundreds of kilometres away.
    const Child warehouses[] = {
        {"001", "001", "一号平房仓", "113.6602", "34.8024", 6000},
        {"001", "002", "二号平房仓", "113.6638", "34.8026", 6000},
        {"001", "003", "三号浅圆仓", "113.6605", "34.7994", 12000},
        {"002", "001", "一号楼房仓", "113.6775", "34.7962", 20000},
        {"002", "002", "错填北京", "116.4074", "39.9042", 8000},
    };
    const Child tanks[] = {
        {"001", "001", "一号油罐", "113.6641", "34.7996", 3000},
        {"002", "001", "二号油罐", "113.6808", "34.7937", 5000},
    };
    auto warehouse = db.prepare("INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm, cfmc, cfjd, cfwd, sjcr)"
                                " VALUES ('41010523X', ?, ?, ?, ?, ?, ?)");
    for (const Child& c : warehouses) {
        // Warehouses and tanks have their own longitude and latitude keys, so each child must be
        // encrypted with its table's pair.
        warehouse.bindAll(c.depot, c.code, c.name, records::EncryptToHex(c.lon, records::kWarehouseLongitudeKey),
                          records::EncryptToHex(c.lat, records::kWarehouseLatitudeKey), c.design)
            .run();
        // Reset after each run so the same statement can be bound again.
        warehouse.reset();
    }
    auto tank = db.prepare("INSERT INTO tz_youguan (qyzzjgdm, kdbm, ygbm, ygmc, ygjd, ygwd, sjgr)"
                           " VALUES ('41010523X', ?, ?, ?, ?, ?, ?)");
    for (const Child& c : tanks) {
        tank.bindAll(c.depot, c.code, c.name, records::EncryptToHex(c.lon, records::kTankLongitudeKey),
                     records::EncryptToHex(c.lat, records::kTankLatitudeKey), c.design)
            .run();
        tank.reset();
    }
}

} // namespace

int renderMapScreenshots(const QString& outDir)
{
    QApplication::setFont(QFont("WenQuanYi Micro Hei", 10));
    QTemporaryDir folder;
    shell::RunContext run;
    run.appDir = folder.path().toStdString();
    shell::initialiseAppDir(run.appDir, shell::deliveredDir());
    db::Database db(run.databaseFile());
    fillSampleEnterprise(db);
    ui::QtPrompter prompter;

    ui::TMapForm map(run, db, prompter);
    // Waits for loaded or 30 seconds, whichever comes first; connecting before show means an early
    // signal is not missed.
    QEventLoop reading;
    QObject::connect(&map, &ui::TMapForm::loaded, &reading, &QEventLoop::quit);
    QTimer::singleShot(30000, &reading, &QEventLoop::quit);
    map.show();
    reading.exec();
    // No content means the wait ended by timeout or the read failed.
    if (!map.content()) {
        std::cerr << "the map was not read\n";
        return 1;
    }
    map.findChild<QComboBox*>("ComboBox2")->setCurrentIndex(1); // by kind: depots, warehouses and tanks apart
    // Runs pending events so the changed colouring is painted before the grab.
    QApplication::processEvents();
    const QString file = outDir + "/map-enterprise.png";
    if (!framed(map.grab(), map.windowTitle()).save(file)) {
        std::cerr << "cannot write " << file.toStdString() << "\n";
        return 1;
    }
    return 0;
}
