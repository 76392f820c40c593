#pragma once
#include <QHash>
#include <QString>

namespace veltora::ui {

// The last folder the user chose for each kind of file — a dialog's filter
// ("Excel文件(*.xlsx)"), or its title for a folder choice — kept for the
// program's run, so the next dialog of that kind opens there.
class RecentFolders {
public:
    // The kind's last folder, "" when none was chosen yet.
    QString folderFor(const QString& kind) const { return folders_.value(kind); }
    // Remembers the folder of a chosen file, or a chosen folder itself.
    void rememberFile(const QString& kind, const QString& file);
    void rememberFolder(const QString& kind, const QString& folder);
    // Where a save dialog starts: a bare proposed name inside the kind's last
    // folder; a name that carries a folder of its own stays as it is.
    QString proposedPath(const QString& kind, const QString& name) const;

private:
    QHash<QString, QString> folders_;
};

} // namespace veltora::ui
