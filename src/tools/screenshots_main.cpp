// veltora-screenshots OUTDIR: renders the README's screenshots offscreen, each
// from a fresh program folder filled with a realistic record.
#include "Screenshots.h"
#include "ui/common/QtTranslations.h"

#include <QApplication>
#include <QPainter>

#include <iostream>

// Returns a picture 30 pixels taller than content. It has a dark bar on top holding the caption in
// white, in the application font at 11 points, left-aligned with 12-pixel margins, and content
// drawn under the bar. For example, 1120×915 becomes 1120×945.
QPixmap framed(const QPixmap& content, const QString& caption)
{
    const int bar = 30;
    QPixmap out(content.width(), content.height() + bar);
    out.fill(QColor(0x3c, 0x3f, 0x44));
    QPainter painter(&out);
    painter.setPen(Qt::white);
    QFont font = QApplication::font();
    font.setPointSize(11);
    painter.setFont(font);
    painter.drawText(QRect(12, 0, content.width() - 24, bar), Qt::AlignVCenter | Qt::AlignLeft, caption);
    painter.drawPixmap(0, bar, content);
    return out;
}

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, since Qt reads the platform when the application
    // starts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    veltora::ui::installQtTranslations();
    if (argc != 2) {
        std::cerr << "usage: veltora-screenshots OUTDIR\n";
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    int failures = 0;
    // Every renderer runs even after an earlier one fails. Each nonzero result adds one to
    // failures, and any failure makes the exit code 1.
    for (auto render : {renderShellScreenshots, renderRecordScreenshots, renderWarehouseScreenshots,
                        renderDocumentScreenshots, renderDialogScreenshots, renderMapScreenshots,
                        renderChecklistScreenshots})
        failures += render(outDir) != 0;
    return failures == 0 ? 0 : 1;
}
