/*
 * Lets a record editor pick a JPEG photo, copy its embedded position into the longitude and
 * latitude fields, and warn when that position seems doubtful for the record. askForPhotoFile runs
 * the file dialog and the size check. choosePhoto builds on it by staging the file as the pending
 * photo and filling the fields. positionKept repeats the doubt check at save time. Both doubt
 * checks read the fields' text, not the photo, so they judge whatever the user has typed since.
 */
#include "ui/records/PhotoChoice.h"
#include "ui/common/TextConversions.h"
#include "ui/records/RecordMessages.h"

#include <QFileInfo>

#include <optional>

namespace veltora::ui {

namespace {

// The fields' position with the doubts about it; nullopt when the fields hold
// no readable position or nothing is in doubt.
std::optional<QString> doubtsAbout(const PhotoFields& fields, const geo::ExpectedPlace& expected)
{
    // Field text is handed to geo::depotPosition as database values; any state other than Known
    // yields no doubts here, which leaves judging the text to the field checks.
    const auto position =
        geo::depotPosition(db::Value(toStdString(fields.longitude->text())), db::Value(toStdString(fields.latitude->text())));
    if (position.state != geo::PositionState::Known)
        return std::nullopt;
    const auto doubts = geo::positionDoubts(position.at, expected, geo::deliveredOutlines());
    if (!doubts.any())
        return std::nullopt;
    return toQString(geo::doubtsText(doubts, position.at, expected));
}

void showPhotoPosition(Prompter& prompter, QWidget* parent, const photos::PhotoPosition& position,
                       const PhotoFields& fields)
{
    using Kind = photos::PhotoPosition::Kind;
    if (position.kind == Kind::Found) {
        fields.latitude->setText(QString::fromStdString(position.latitude));
        fields.longitude->setText(QString::fromStdString(position.longitude));
        return;
    }
    // Both fields are cleared before the warning, so neither a Missing nor an out-of-range
    // position leaves an earlier photo's coordinates behind.
    fields.latitude->clear();
    fields.longitude->clear();
    prompter.warning(parent, records::kOperationTitle,
                     position.kind == Kind::Missing
                         ? QStringLiteral("所选照片不含位置信息，经纬度已清空，请填写经纬度或在备注栏中说明理由！")
                         : QStringLiteral("所选照片的位置不在有效范围内，经纬度已清空，请填写经纬度或在备注栏中说明理由！"));
}

} // namespace

geo::ExpectedPlace expectedPlace(const shell::RunContext& ctx, const QString& regionCode,
                                 const geo::StoredPosition& depot)
{
    // maxDistanceFromDepot is divided by 1000, so a setting of 5000 becomes 5.0 in the expected
    // place.
    return {toStdString(regionCode), depot, ctx.settings.maxDistanceFromDepot / 1000.0};
}

QString askForPhotoFile(Prompter& prompter, QWidget* parent, shell::RunContext& ctx, const QString& title)
{
    const QString file = prompter.openPhoto(parent, title, QStringLiteral("支持文件类型(*.jpg *.JPG)"));
    if (file.isEmpty())
        return {};
    // The same imageSizeLimit value is passed to the check and shown in the message with an M
    // after it, so a limit of 2 reads as 2M.
    switch (photos::CheckPhotoFile(toPath(file), ctx.settings.imageSizeLimit)) {
    case photos::PhotoCheck::Unreadable:
        prompter.warning(parent, records::kOperationTitle, QStringLiteral("您选择的文件为空或者已经损坏！"));
        return {};
    case photos::PhotoCheck::TooLarge:
        prompter.warning(parent, records::kOperationTitle,
                         QStringLiteral("您选择的文件请不要超过%1M!").arg(ctx.settings.imageSizeLimit));
        return {};
    case photos::PhotoCheck::Accepted:
        break;
    }
    return file;
}

void choosePhoto(Prompter& prompter, QWidget* parent, shell::RunContext& ctx, const QString& title,
                 photos::PendingPhoto& pending, const PhotoFields& fields, photos::PositionDecimals decimals,
                 const geo::ExpectedPlace& expected)
{
    const QString file = askForPhotoFile(prompter, parent, ctx, title);
    if (file.isEmpty())
        return;
    // The file is staged and its name shown before the position is read, so a photo without a
    // position still replaces the pending one.
    pending.choose(toPath(file));
    fields.name->setText(QFileInfo(file).fileName());
    showPhotoPosition(prompter, parent, photos::readPhotoPosition(toPath(file), decimals), fields);
    if (auto doubts = doubtsAbout(fields, expected))
        prompter.warning(parent, records::kOperationTitle,
                         QStringLiteral("所选照片的位置可能有误：\n%1\n请核实经纬度，或在备注栏中说明理由！").arg(*doubts));
}

bool positionKept(Prompter& prompter, QWidget* parent, const PhotoFields& fields, const geo::ExpectedPlace& expected)
{
    const auto doubts = doubtsAbout(fields, expected);
    // When there are no doubts, nothing is asked and the result is true; otherwise the user's
    // answer decides.
    return !doubts || prompter.question(parent, records::kOperationTitle,
                                        QStringLiteral("经纬度可能有误：\n%1\n是否仍然保存？").arg(*doubts));
}

} // namespace veltora::ui
