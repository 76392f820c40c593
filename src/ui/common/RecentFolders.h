#pragma once
#include <QString>

#include <memory>

class QSettings;

namespace veltora::ui {

// The last folder the user chose for each kind of file — a dialog's filter
// ("Excel文件(*.xlsx)"), or its title for a folder choice — so the next dialog
// of that kind opens there, in this run and the next ones. The folders are
// kept per user in the program's QSettings (not in conf.ini, which belongs to
// the program folder and all its users). A folder that is gone by now counts
// as none chosen, so the dialog starts where it would by default.
class RecentFolders {
public:
    // Kept in the user's settings of the program (the application's names).
    RecentFolders();
    // Kept in the given settings file.
    explicit RecentFolders(const QString& settingsFile);
    ~RecentFolders();
    RecentFolders(const RecentFolders&) = delete;
    RecentFolders& operator=(const RecentFolders&) = delete;

    // The kind's last folder, "" when none was chosen yet or it no longer exists.
    QString folderFor(const QString& kind) const;
    // Remembers the folder of a chosen file, or a chosen folder itself.
    void rememberFile(const QString& kind, const QString& file);
    void rememberFolder(const QString& kind, const QString& folder);
    // Where a save dialog starts: a bare proposed name inside the kind's last
    // folder; a name that carries a folder of its own stays as it is.
    QString proposedPath(const QString& kind, const QString& name) const;

private:
    void remember(const QString& kind, const QString& folder);

    std::unique_ptr<QSettings> settings_;
};

} // namespace veltora::ui
