// The standard dialogs as the program shows them, with Qt's Chinese texts:
// the closing question of an editor (OUTDIR/closing-question.png) and the
// photo file dialog with its preview (OUTDIR/photo-dialog.png).
#include "Screenshots.h"
#include "ui/common/PhotoFileDialog.h"

#include <QApplication>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include <iostream>

namespace {

// Runs pending events so the window is laid out and painted before it is grabbed into a titled
// frame.
QPixmap shown(QWidget& window)
{
    window.show();
    QApplication::processEvents();
    return framed(window.grab(), window.windowTitle());
}

// A photo of a warehouse front to preview: sky, roof and wall.
bool writeSamplePhoto(const QString& file)
{
    // Painted at 1600 × 1200 and saved as JPEG at quality 85; the result says whether the file was
    // written.
    QImage photo(1600, 1200, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor(0x6f, 0xa8, 0xdc));
    sky.setColorAt(1, QColor(0xcf, 0xe2, 0xf3));
    painter.fillRect(0, 0, 1600, 600, sky);
    painter.fillRect(0, 600, 1600, 600, QColor(0x9a, 0x9a, 0x8c));
    painter.setBrush(QColor(0x80, 0x2a, 0x20));
    painter.drawPolygon(QPolygon({QPoint(150, 520), QPoint(800, 250), QPoint(1450, 520)}));
    painter.fillRect(200, 520, 1200, 520, QColor(0xee, 0xe8, 0xd5));
    painter.fillRect(700, 760, 200, 280, QColor(0x55, 0x5f, 0x6a));
    painter.end();
    return photo.save(file, "JPG", 85);
}

} // namespace

int renderDialogScreenshots(const QString& outDir)
{
    QApplication::setFont(QFont("WenQuanYi Micro Hei", 10));

    QMessageBox question;
    question.setWindowTitle(QStringLiteral("操作提示"));
    question.setIcon(QMessageBox::Question);
    question.setText(QStringLiteral("是否保存修改？"));
    question.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // button() finds only buttons already set, so the texts are replaced after setStandardButtons.
    question.button(QMessageBox::Yes)->setText(QStringLiteral("保存"));
    question.button(QMessageBox::No)->setText(QStringLiteral("不保存"));
    question.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));

    // Declared before the dialog, so the folder holding the photo is removed only after the dialog
    // is destroyed.
    QTemporaryDir folder;
    const QString photo = folder.path() + "/一号平房仓.jpg";
    if (!writeSamplePhoto(photo)) {
        std::cerr << "cannot write the sample photo\n";
        return 1;
    }
    const auto dialog = veltora::ui::makePhotoFileDialog(nullptr, QStringLiteral("选择照片"),
                                                         QStringLiteral("支持文件类型(*.jpg *.JPG)"), folder.path());
    dialog->resize(900, 480);
    dialog->show();
    dialog->selectFile(photo);
    // Emitting currentChanged by hand passes the photo to whatever is connected to it, as a click
    // in the list would.
    emit dialog->currentChanged(photo);

    const std::pair<QWidget*, const char*> shots[] = {{&question, "/closing-question.png"},
                                                      {dialog.get(), "/photo-dialog.png"}};
    // Stops at the first picture that cannot be written and returns 1.
    for (auto [window, file] : shots)
        if (!shown(*window).save(outDir + file)) {
            std::cerr << "cannot write " << (outDir + file).toStdString() << "\n";
            return 1;
        }
    return 0;
}
