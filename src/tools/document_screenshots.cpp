// veltora-screenshots OUTDIR: renders a page of the QR label sheet
// of a sample enterprise printing all five lines (the symbols, keys and names
// where the sheet places them, at the sheet's sizes)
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
// 19, rows of 20 (what the generated sheet sets; a line's row at its own
// height, 4/3 pixel a point).
int columnLeft(int column)
{
    // Sums the widths of all columns before column: columnLeft(4) = 19 + 19 + 180 = 218, and
    // columnLeft(13), the right edge of column 12, is 4 × 180 + 8 × 19 = 872.
    int left = 0;
    for (int c = 1; c < column; ++c)
        left += c % 3 == 0 ? 180 : 19;
    return left;
}

QPixmap labelPage(db::Database& db, const std::string& code, const std::filesystem::path& temp)
{
    using L = documents::LabelLine;
    const documents::LabelLines lines = {L::Key, L::Depot, L::Store, L::Bay, L::Position};
    const auto rows = documents::labelRows(db, code);
    // At most 12 labels, the number one page holds.
    const std::size_t count = std::min<std::size_t>(rows.size(), 12);
    // Writes the sheet and its symbol images into temp; the images are read back below, so this
    // must run first.
    documents::writeLabelSheet(db, code, temp, temp / "page.xlsx", {}, lines);
    const int symbolRows = 9, lineRows = static_cast<int>(lines.size());
    const int lineHeight = static_cast<int>(documents::labelLineRowPoints(lines.size()) * 4 / 3);
    // The page ends just above the row where a thirteenth label, index 12, would start.
    const int pageRows = documents::labelPlace(12, lines.size()).startRow - 1;
    // Rows of 20 pixels but the lines' rows.
    auto rowTop = [&](int row) {
        int top = 0;
        for (int r = 1; r < row; ++r) {
            // Blocks of 9 symbol rows plus one row per line; only the first three blocks have
            // lineHeight rows. With five lines a block is 14 rows, and rows 10 to 14, 24 to 28 and
            // 38 to 42 are line rows.
            const int inBlock = (r - 1) % (symbolRows + lineRows);
            const bool line = r <= 3 * (symbolRows + lineRows) && inBlock >= symbolRows;
            top += line ? lineHeight : 20;
        }
        return top;
    };
    const int margin = 24;
    // Twelve columns and every page row, with a 24-pixel margin on each side.
    QPixmap page(columnLeft(13) + 2 * margin, rowTop(pageRows + 1) + 2 * margin);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setPen(QColor(0xdd, 0xdd, 0xdd));
    for (int row = 1; row <= pageRows + 1; ++row)
        painter.drawLine(margin, margin + rowTop(row), margin + columnLeft(13), margin + rowTop(row));
    for (int column = 1; column <= 13; ++column)
        painter.drawLine(margin + columnLeft(column), margin, margin + columnLeft(column), margin + rowTop(pageRows + 1));
    for (std::size_t n = 0; n < count; ++n) {
        const auto place = documents::labelPlace(n, lines.size());
        const int left = margin + columnLeft(place.column);
        const int top = margin + rowTop(place.startRow);
        const QImage symbol(QString::fromStdString((temp / documents::symbolFileName(rows[n].key())).string()));
        // Inset one pixel into a 178-pixel square so the grid lines around the 180-pixel column
        // stay visible.
        painter.drawImage(QRect(left + 1, top + 1, 178, 178), symbol);
        painter.setPen(Qt::black);
        for (int i = 0; i < lineRows; ++i) {
            const auto printed = documents::printedLabelLine(rows[n], lines[std::size_t(i)], lines.size());
            QFont font("WenQuanYi Micro Hei");
            font.setPointSizeF(printed.fontSize);
            painter.setFont(font);
            // Each line takes its own font size from printedLabelLine and is centred in its row
            // under the symbol.
            painter.drawText(QRect(left, margin + rowTop(place.startRow + symbolRows + i), 180, lineHeight),
                             Qt::AlignCenter, QString::fromStdString(printed.text));
        }
    }
    return page;
}

QPixmap searchWindow(const std::filesystem::path& appDir)
{
    ui::QtPrompter prompter;
    ui::TSearchForm form(appDir, "tz_qiye", prompter);
    form.show();
    auto choose = [&form](const QString& label) {
        // setCurrentItem does not emit itemClicked, so the signal is emitted by hand as a mouse
        // click would.
        const auto items = form.ZBX->findItems(label, Qt::MatchExactly);
        form.ZBX->setCurrentItem(items.first());
        emit form.ZBX->itemClicked(items.first());
    };
    // Two conditions are composed, each by choosing a field, entering a value and clicking
    // Button2.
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
    // The first enterprise with at least 12 positions, so the page is full; without one the run
    // returns 1.
    auto first = db.prepare("SELECT qyzzjgdm FROM tz_qiye q WHERE (SELECT COUNT(*) FROM tz_huowei h "
                            "WHERE h.qyzzjgdm = q.qyzzjgdm) >= 12 ORDER BY qyzzjgdm LIMIT 1");
    if (!first.step())
        return 1;
    if (!labelPage(db, first.text(0), appDir / "temp").save(outDir + "/label-sheet.png"))
        return 1;
    return searchWindow(appDir).save(outDir + "/search-window.png") ? 0 : 1;
}
