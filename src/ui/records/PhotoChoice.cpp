#include "ui/records/PhotoChoice.h"
#include "ui/common/TextConversions.h"

#include <QFileInfo>

namespace veltora::ui {

namespace {

const QString kTitle = QStringLiteral("操作提示");

} // namespace

QString askForPhotoFile(Prompter& prompter, QWidget* parent, shell::RunContext& ctx, const QString& title)
{
    const QString file = prompter.openPhoto(parent, title, QStringLiteral("支持文件类型(*.jpg *.JPG)"));
    if (file.isEmpty())
        return {};
    switch (photos::CheckPhotoFile(toPath(file), ctx.settings.imageSizeLimit)) {
    case photos::PhotoCheck::Unreadable:
        prompter.warning(parent, kTitle, QStringLiteral("您选择的文件为空或者已经损坏！"));
        return {};
    case photos::PhotoCheck::TooLarge:
        prompter.warning(parent, kTitle, QStringLiteral("您选择的文件请不要超过%1M!").arg(ctx.settings.imageSizeLimit));
        return {};
    case photos::PhotoCheck::Accepted:
        break;
    }
    return file;
}

void showPhotoPosition(Prompter& prompter, QWidget* parent, const photos::PhotoPosition& position,
                       const PhotoFields& fields, PhotoWithoutPosition withoutPosition)
{
    using Kind = photos::PhotoPosition::Kind;
    if (position.kind == Kind::Found) {
        fields.latitude->setText(QString::fromStdString(position.latitude));
        fields.longitude->setText(QString::fromStdString(position.longitude));
        return;
    }
    if (position.kind == Kind::Missing && withoutPosition == PhotoWithoutPosition::KeepFields)
        return;
    fields.latitude->clear();
    fields.longitude->clear();
    prompter.warning(parent, kTitle,
                     position.kind == Kind::Missing
                         ? QStringLiteral("所选照片不含位置信息，经纬度已清空，请填写经纬度或在备注栏中说明理由！")
                         : QStringLiteral("所选照片的位置不在有效范围内，经纬度已清空，请填写经纬度或在备注栏中说明理由！"));
}

void choosePhoto(Prompter& prompter, QWidget* parent, shell::RunContext& ctx, photos::PendingPhoto& pending,
                    const PhotoFields& fields)
{
    const QString file = askForPhotoFile(prompter, parent, ctx, QStringLiteral("选择照片"));
    if (file.isEmpty())
        return;
    pending.choose(toPath(file));
    fields.name->setText(QFileInfo(file).fileName());
    showPhotoPosition(prompter, parent, photos::readPhotoPosition(toPath(file), photos::PositionDecimals::Six), fields,
                      PhotoWithoutPosition::ClearFields);
}

} // namespace veltora::ui
