/*
 * Keeps one map from kind to folder under a single settings key. Every remember reads the whole
 * map, replaces one entry and writes the map back at once.
 */
#include "ui/common/RecentFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QVariantMap>

namespace veltora::ui {

namespace {

// One value holding every kind: kinds are free texts (filters, titles) that
// QSettings would read as groups where they hold a "/".
const QString kKey = QStringLiteral("recentFolders");

} // namespace

RecentFolders::RecentFolders() : settings_(std::make_unique<QSettings>()) {}

RecentFolders::RecentFolders(const QString& settingsFile)
    : settings_(std::make_unique<QSettings>(settingsFile, QSettings::IniFormat))
{
}

RecentFolders::~RecentFolders() = default;

QString RecentFolders::folderFor(const QString& kind) const
{
    const QString folder = settings_->value(kKey).toMap().value(kind).toString();
    // A stored path that no longer exists, or is no longer a directory, reads as none.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void RecentFolders::rememberFile(const QString& kind, const QString& file)
{
    if (!file.isEmpty())
        remember(kind, QFileInfo(file).absolutePath());
}

void RecentFolders::rememberFolder(const QString& kind, const QString& folder)
{
    if (!folder.isEmpty())
        remember(kind, QDir(folder).absolutePath());
}

void RecentFolders::remember(const QString& kind, const QString& folder)
{
    QVariantMap folders = settings_->value(kKey).toMap();
    folders.insert(kind, folder);
    settings_->setValue(kKey, folders);
    // Written out immediately, so the choice does not wait for the settings object's destruction.
    settings_->sync();
}

QString RecentFolders::proposedPath(const QString& kind, const QString& name) const
{
    const QString folder = folderFor(kind);
    // Only '/' counts as carrying a folder. With a kind folder of "D:/data", "list.xlsx" gives
    // "D:/data/list.xlsx", while "sub/list.xlsx" stays as it is.
    if (folder.isEmpty() || name.contains('/'))
        return name;
    return QDir(folder).filePath(name);
}

} // namespace veltora::ui
