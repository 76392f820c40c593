#pragma once
#include "geo/PositionDoubts.h"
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

// Where a record's position is expected: in the province of `regionCode`
// and, for a warehouse or tank, within maxDistanceFromDepot of its depot.
geo::ExpectedPlace expectedPlace(const shell::RunContext& ctx, const QString& regionCode,
                                 const geo::StoredPosition& depot = {});

// Asks for a JPEG (with a preview, starting in the folder of the last photo
// chosen), refuses an empty or damaged file and one over the size limit.
// Returns the accepted file, or "" when nothing was chosen.
QString askForPhotoFile(Prompter& prompter, QWidget* parent, shell::RunContext& ctx, const QString& title);

// The choice of a depot's entrance photo or a warehouse's or tank's photo:
// asks for the file, makes it the pending photo and takes its position with
// `decimals`. The position belongs to the photo: a photo without one, or with
// one out of range, empties the fields and says so, so no record keeps the
// position of an earlier photo. A position in doubt at `expected` is named.
void choosePhoto(Prompter& prompter, QWidget* parent, shell::RunContext& ctx, const QString& title,
                 photos::PendingPhoto& pending, const PhotoFields& fields, photos::PositionDecimals decimals,
                 const geo::ExpectedPlace& expected);

// Asked at save: true when the fields' position is not in doubt at
// `expected` (or is not a position at all: the field checks judge that), or
// the user keeps it anyway.
bool positionKept(Prompter& prompter, QWidget* parent, const PhotoFields& fields, const geo::ExpectedPlace& expected);

} // namespace veltora::ui
