#pragma once
#include "photos/GpsPosition.h"
#include "photos/PhotoFiles.h"
#include "records/StagedPhotos.h"
#include "shell/RunContext.h"
#include "ui/common/Prompter.h"

#include <QLineEdit>
#include <QString>

namespace veltora::ui {

// The fields a photo choice fills in an editor.
struct PhotoFields {
    QLineEdit* name;      // shows the file name without folder
    QLineEdit* longitude;
    QLineEdit* latitude;
};

// Where a record editor's save stores chosen photos: the program folder and
// the pic_upload settings.
inline records::PhotoPlace photoPlace(const shell::RunContext& ctx)
{
    return {ctx.appDir, {ctx.settings.imageWidth, ctx.settings.compressScale, ctx.settings.imagePixelLimit}};
}

// Asks for a JPEG (with a preview, starting in the folder of the last photo
// chosen), refuses an empty or damaged file and one over the size limit.
// Returns the accepted file, or "" when nothing was chosen.
QString askForPhotoFile(Prompter& prompter, QWidget* parent, shell::RunContext& ctx, const QString& title);

// What a photo without position does to the position fields: in the warehouse
// and tank editors the position belongs to the photo, so it goes with it; the
// depot's is often typed by hand and stays.
enum class PhotoWithoutPosition { ClearFields, KeepFields };

// Puts a chosen photo's position into the fields. A position out of range is
// never filled in: the fields are cleared and the user is told, as they are
// for a photo without position when its fields go with it.
void showPhotoPosition(Prompter& prompter, QWidget* parent, const photos::PhotoPosition& position,
                       const PhotoFields& fields, PhotoWithoutPosition withoutPosition);

// The choice of a warehouse or tank photo: asks for the file, makes it the
// pending photo and takes its six-decimal position.
void choosePhoto(Prompter& prompter, QWidget* parent, shell::RunContext& ctx, photos::PendingPhoto& pending,
                    const PhotoFields& fields);

} // namespace veltora::ui
