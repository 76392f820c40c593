#include "ui/records/PhotoChoice.h"
#include "photos/GpsPosition.h"

#include <QFileInfo>

namespace veltora::ui {

QString choosePhoto(Prompter& prompter, QWidget* parent, const shell::RunContext& ctx, photos::PendingPhoto& pending,
                    const PhotoFields& fields)
{
    const QString file = prompter.openFile(parent, QStringLiteral("选择照片"), QStringLiteral("支持文件类型(*.jpg *.JPG)"));
    if (file.isEmpty())
        return {};
    const std::filesystem::path path = file.toStdString();
    switch (photos::CheckPhotoFile(path, ctx.settings.imageSizeLimit)) {
    case photos::PhotoCheck::Unreadable:
        prompter.warning(parent, QStringLiteral("操作提示"), QStringLiteral("您选择的文件为空或者已经损坏！"));
        return {};
    case photos::PhotoCheck::TooLarge:
        prompter.warning(parent, QStringLiteral("操作提示"),
                         QStringLiteral("您选择的文件请不要超过%1M!").arg(ctx.settings.imageSizeLimit));
        return {};
    case photos::PhotoCheck::Accepted:
        break;
    }
    pending.choose(path);
    if (auto position = photos::readPhotoPosition(path, photos::PositionDecimals::Six, ctx.depotLatitudeText,
                                                  ctx.depotLongitudeText)) {
        fields.latitude->setText(QString::fromStdString(position->latitude));
        fields.longitude->setText(QString::fromStdString(position->longitude));
    }
    fields.name->setText(QFileInfo(file).fileName());
    return file;
}

} // namespace veltora::ui
