#include "ui/common/RecentFolders.h"

#include <QDir>
#include <QFileInfo>

namespace veltora::ui {

void RecentFolders::rememberFile(const QString& kind, const QString& file)
{
    if (!file.isEmpty())
        folders_[kind] = QFileInfo(file).absolutePath();
}

void RecentFolders::rememberFolder(const QString& kind, const QString& folder)
{
    if (!folder.isEmpty())
        folders_[kind] = QDir(folder).absolutePath();
}

QString RecentFolders::proposedPath(const QString& kind, const QString& name) const
{
    const QString folder = folderFor(kind);
    if (folder.isEmpty() || name.contains('/'))
        return name;
    return QDir(folder).filePath(name);
}

} // namespace veltora::ui
