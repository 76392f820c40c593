#pragma once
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
    QLineEdit* longitude; // six decimals, depot text as fallback
    QLineEdit* latitude;
};

// Where a record editor's save stores chosen photos: the program folder and
// the pic_upload settings.
inline records::PhotoPlace photoPlace(const shell::RunContext& ctx)
{
    return {ctx.appDir, {ctx.settings.imageWidth, ctx.settings.compressScale, ctx.settings.imagePixelLimit}};
}

// Asks for a JPEG, refuses an empty or damaged file and one over the size
// limit, then makes it the pending photo and takes its GPS position (six
// decimals, the depot's position texts for positions outside China). Returns
// the chosen file, or "" when nothing changed.
QString choosePhoto(Prompter& prompter, QWidget* parent, const shell::RunContext& ctx, photos::PendingPhoto& pending,
                    const PhotoFields& fields);

} // namespace veltora::ui
