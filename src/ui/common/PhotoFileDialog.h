#pragma once
#include <QFileDialog>
#include <QString>

#include <memory>

namespace veltora::ui {

// The open dialog for photos: Qt's own file dialog (so it can hold a
// preview) with the photo under the cursor shown beside the list.
std::unique_ptr<QFileDialog> makePhotoFileDialog(QWidget* parent, const QString& title, const QString& filter,
                                                 const QString& directory);

// Shows the photo dialog; the chosen file, or "" when cancelled.
QString askForPhotoWithPreview(QWidget* parent, const QString& title, const QString& filter,
                               const QString& directory);

} // namespace veltora::ui
