/*
 * Builds a non-native QFileDialog and adds a fixed-size preview label to its grid layout,
 * refreshed on each currentChanged. askForPhotoWithPreview runs that dialog modally and returns
 * the first chosen file.
 */
#include "ui/common/PhotoFileDialog.h"

#include <QGridLayout>
#include <QImageReader>
#include <QLabel>

namespace veltora::ui {

namespace {

constexpr int kPreviewSide = 220;

// Decodes the photo at preview size only: the JPEG decoder scales while it reads.
QPixmap previewOf(const QString& file)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // An unreadable file, or one whose size cannot be read, gives an empty pixmap, and the label
    // is cleared.
    if (!size.isValid())
        return {};
    // For example, a 4000×3000 photo is decoded at 220×165.
    reader.setScaledSize(size.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio));
    return QPixmap::fromImage(reader.read());
}

} // namespace

std::unique_ptr<QFileDialog> makePhotoFileDialog(QWidget* parent, const QString& title, const QString& filter,
                                                 const QString& directory)
{
    auto dialog = std::make_unique<QFileDialog>(parent, title, directory, filter);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    auto* preview = new QLabel;
    preview->setObjectName(QStringLiteral("PhotoPreview"));
    preview->setFixedSize(kPreviewSide, kPreviewSide);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    // The preview goes into row 1 of a new column on the right; with any other layout, the dialog
    // opens without a preview.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
        grid->addWidget(preview, 1, grid->columnCount(), Qt::AlignTop);
    QObject::connect(dialog.get(), &QFileDialog::currentChanged, preview, [preview](const QString& file) {
        const QPixmap pixmap = previewOf(file);
        if (pixmap.isNull())
            preview->clear();
        else
            preview->setPixmap(pixmap);
    });
    return dialog;
}

QString askForPhotoWithPreview(QWidget* parent, const QString& title, const QString& filter, const QString& directory)
{
    const auto dialog = makePhotoFileDialog(parent, title, filter, directory);
    // Cancel, or an accepted dialog with no file, both give an empty string.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().first();
}

} // namespace veltora::ui
