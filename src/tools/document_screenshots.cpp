// veltora-screenshots OUTDIR: renders a page of the QR label sheet
// of a sample enterprise (the symbols and keys where the sheet places them)
// into OUTDIR/label-sheet.png, and the search window with a composed
// condition into OUTDIR/search-window.png, offscreen, for the README.
#include "Screenshots.h"
#include "db/Database.h"
#include "documents/Labels.h"
#include "model/SampleSurvey.h"
#include "shell/ProgramFolder.h"
#include "ui/common/QtPrompter.h"
#include "ui/records/SearchForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <iostream>

using namespace veltora;

namespace {

// The sheet's geometry in pixels: label columns of 180, narrow columns of
// 19, rows of 20 (what the generated sheet sets).
int columnLeft(int column)
{
    int left = 0;
    for (int c = 1; c < column; ++c)
        left += c % 3 == 0 ? 180 : 19;
    return left;
}

QPixmap labelPage(db::Database& db, const std::string& code, const std::filesystem::path& temp)
{
    const auto rows = documents::labelRows(db, code);
    const std::size_t count = std::min<std::size_t>(rows.size(), 12);
    documents::writeLabelSheet(db, code, temp, temp / "page.xlsx");
    const int margin = 24;
    QPixmap page(columnLeft(13) + 2 * margin, 35 * 20 + 2 * margin);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setPen(QColor(0xdd, 0xdd, 0xdd));
    for (int row = 0; row <= 35; ++row)
        painter.drawLine(margin, margin + row * 20, margin + columnLeft(13), margin + row * 20);
    for (int column = 1; column <= 13; ++column)
        painter.drawLine(margin + columnLeft(column), margin, margin + columnLeft(column), margin + 35 * 20);
    QFont font("WenQuanYi Micro Hei", 9);
    painter.setFont(font);
    for (std::size_t n = 0; n < count; ++n) {
        const auto place = documents::labelPlace(n);
        const int left = margin + columnLeft(place.column);
        const int top = margin + (place.startRow - 1) * 20;
        const QImage symbol(QString::fromStdString((temp / documents::symbolFileName(rows[n].key())).string()));
        painter.drawImage(QRect(left + 1, top + 1, 178, 178), symbol);
        painter.setPen(Qt::black);
        painter.drawText(QRect(left, top + 9 * 20, 180, 20), Qt::AlignCenter, QString::fromStdString(rows[n].key()));
    }
    return page;
}

QPixmap searchWindow(const std::filesystem::path& appDir)
{
    ui::QtPrompter prompter;
    ui::TSearchForm form(appDir, "tz_qiye", prompter);
    form.show();
    auto choose = [&form](const QString& label) {
        const auto items = form.ZBX->findItems(label, Qt::MatchExactly);
        form.ZBX->setCurrentItem(items.first());
        emit form.ZBX->itemClicked(items.first());
    };
    choose("企业名称");
    form.Val->setText("粮");
    form.Button2->click();
    form.RadioButton6->click();
    choose("仓房总仓容（吨）");
    form.RadioButton4->setChecked(true);
    form.Val->setText("5000");
    form.Button2->click();
    QApplication::processEvents();
    return form.grab();
}

} // namespace

int renderDocumentScreenshots(const QString& outDir)
{
    QApplication::setFont(QFont("WenQuanYi Micro Hei", 10));
    QTemporaryDir folder;
    const std::filesystem::path appDir = folder.path().toStdString();
    shell::initialiseAppDir(appDir, shell::deliveredDir());
    db::Database db(appDir / "ccdata.mdb");
    model::generateSampleSurvey(db, model::SampleScale::Small, 1);
    auto first = db.prepare("SELECT qyzzjgdm FROM tz_qiye q WHERE (SELECT COUNT(*) FROM tz_huowei h "
                            "WHERE h.qyzzjgdm = q.qyzzjgdm) >= 12 ORDER BY qyzzjgdm LIMIT 1");
    if (!first.step())
        return 1;
    if (!labelPage(db, first.text(0), appDir / "temp").save(outDir + "/label-sheet.png"))
        return 1;
    return searchWindow(appDir).save(outDir + "/search-window.png") ? 0 : 1;
}
