#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace veltora::db { class Database; }

// Which work folders staged files for data that is committed: the folder's
// name goes into the table staged_work_folders in the same transaction as the
// data naming its files, and out again once the files are in place. After a
// kill, the next opening of the database puts a stale folder's files in place
// when its name is there and removes them when it is not, so data and the
// files it names land together.
namespace veltora::shell {

// Notes a work folder; call it inside the transaction that stores the data
// naming its staged files. Adds the table when the database lacks it.
void noteStagedFolder(db::Database& db, const std::string& folderName);

// Forgets the folders of `tempDir` among `folderNames` that are gone (settled and removed).
void forgetRemovedFolders(db::Database& db, const std::filesystem::path& tempDir,
                          const std::vector<std::string>& folderNames);

// Clears the stale work folders of `tempDir`, settling those the database
// notes and removing the files of the others, then forgets the noted folders
// that are gone. Errors are ignored: what is left is tried at the next opening.
void settleStaleWorkFolders(db::Database& db, const std::filesystem::path& tempDir);

// Removes the table from a copy of the database that is about to be sent.
void dropStagedFolderNotes(db::Database& copy);

} // namespace veltora::shell
