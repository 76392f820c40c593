/*
 * Prepares one archive for import without touching the database: prepareArchive hashes and unpacks
 * it, then readData checks and reads each data file. Every failure is kept in the result as an
 * exception, in failure for hashing or unpacking and in a data file's refusal for reading, so the
 * caller decides what to report.
 */
#include "exchange/PreparedArchive.h"
#include "exchange/ArchiveUnpack.h"
#include "exchange/ImportHistory.h"
#include "shell/RunContext.h"

namespace fs = std::filesystem;

namespace veltora::exchange {

namespace {

void readData(PreparedArchive& prepared, const ExchangeConfiguration* configuration, const fs::path& appDir)
{
    // Without data files no configuration is read, so an archive with none needs no workbook.
    if (prepared.data.empty())
        return;
    if (!configuration) {
        try {
            prepared.configuration = std::make_unique<ExchangeConfiguration>(
                ExchangeConfiguration::read(configurationWorkbook(appDir)));
            configuration = prepared.configuration.get();
        } catch (...) {
            // A configuration that cannot be read refuses the archive through its first data file.
            prepared.data.front().refusal = std::current_exception();
            return;
        }
    }
    for (auto& data : prepared.data) {
        try {
            if (entryKind(data.file.name) == EntryKind::Database)
                data.content = checkDatabase(data.file, *configuration);
            else
                data.content = readSpreadsheet(data.file, *configuration);
        } catch (...) {
            data.refusal = std::current_exception();
            // Later files are never reached: the archive lands whole or not at all.
            return;
        }
    }
}

} // namespace

PreparedArchive prepareArchive(const shell::RunContext& run, const fs::path& archive,
                               const ExchangeConfiguration* configuration)
{
    PreparedArchive prepared;
    prepared.archive = archive;
    try {
        prepared.hash = archiveHash(archive);
        // The work folder is created only when the unpacker calls this, and it is held in prepared
        // so it outlives the call.
        auto unpacked = unpackArchive(archive, ArchiveLimits::from(run.settings), [&] {
            prepared.work = std::make_unique<WorkFolder>(run.appDir / "temp");
            return prepared.work->path();
        });
        prepared.photos = std::move(unpacked.photos);
        for (auto& file : unpacked.data)
            prepared.data.push_back({std::move(file), {}, nullptr});
        prepared.skipped = std::move(unpacked.skipped);
    } catch (...) {
        prepared.failure = std::current_exception();
        return prepared;
    }
    readData(prepared, configuration, run.appDir);
    return prepared;
}

} // namespace veltora::exchange
