// Feeds arbitrary bytes to the import as a sender's database copy: the copy
// is opened (from memory or from a file), checked and read, then merged into
// a blank database in memory inside a transaction that is rolled back.
// A Failure (a refusal, a damaged copy, the engine's errors) is the expected
// answer to a bad copy.
#include "FuzzSupport.h"
#include "db/Transaction.h"
#include "exchange/DatabaseMerge.h"
#include "exchange/ImportAccount.h"

#include <cstddef>
#include <cstdint>

using namespace veltora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static db::Database target = fuzz::blankDatabaseInMemory();
    // Copies of odd length are read as a large one is, from a file of the
    // work folder; the others from memory.
    FileImage copy{"fuzz.mdb", {}, {}};
    if (size % 2)
        copy.onDisk = fuzz::scratchFile("fuzz.mdb", fuzz::textOf(data, size));
    else
        copy.bytes.assign(fuzz::textOf(data, size));
    try {
        const auto checked = exchange::checkDatabase(copy, fuzz::deliveredConfiguration());
        db::Transaction merge(target);
        exchange::ArchiveAccount account;
        exchange::mergeDatabase(target, checked, account);
    } catch (const Failure&) {
    }
    return 0;
}
