// Every kind of file the program writes goes through AtomicFile: a full disk
// leaves the old file and no temporary, and two writers of one target leave
// one complete file.
#include "FolderContents.h"
#include "base/AtomicFile.h"
#include "base/Failure.h"
#include "documents/QrSymbol.h"
#include "photos/FileData.h"
#include "reports/CodeComparisonFiles.h"
#include "sheets/XlsxWriter.h"
#include "support/SmallDisk.h"
#include "support/TestFolder.h"
#include "zip/ZipReader.h"
#include "zip/ZipWriter.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <thread>

namespace fs = std::filesystem;
using namespace veltora;
using test::bytesOf;
using test::namesIn;

namespace {

// The entries of an archive, names and contents, without the workbook's
// creation time (which differs between two writes of the same workbook).
std::string entriesOf(const fs::path& file)
{
    // Concatenates each entry's name and content, skipping docProps/core.xml, so two workbooks
    // with the same cells compare equal.
    zip::ZipReader reader(file);
    std::string all;
    for (std::size_t i = 0; i < reader.entries().size(); ++i)
        if (reader.entries()[i].name != "docProps/core.xml")
            all += reader.entries()[i].name + '\n' + reader.read(i, 1 << 24) + '\n';
    return all;
}

// Some tens of kilobytes that differ with `variant`, so a write takes a while
// and the two variants are told apart.
std::string payload(int variant) { return std::string(30000, char('a' + variant)); }

// One kind of writer: write produces the target holding a given variant, and contents gives what
// two writes are compared by, either raw bytes or archive entries.
struct WriterKind {
    const char* name;
    const char* fileName;
    std::function<void(const fs::path& target, int variant)> write;
    std::function<std::string(const fs::path& file)> contents;
};

const std::vector<WriterKind>& writerKinds()
{
    // Built once on the first call and shared by both tests.
    static const std::vector<WriterKind> kinds = {
        {"code comparison CSV", "codes.csv",
         [](const fs::path& target, int variant) {
             reports::CodeComparisonRow row;
             row.qymc = payload(variant).substr(0, 100);
             reports::CodeComparisonCsv csv(target);
             // 300 rows, each with a 100-character name, make the CSV large enough that its write
             // takes a while.
             for (int n = 0; n < 300; ++n)
                 csv.add(row);
             csv.commit();
         },
         bytesOf},
        {"workbook", "table.xlsx",
         [](const fs::path& target, int variant) {
             sheets::XlsxWriter book(target);
             const int sheet = book.addSheet("Sheet1");
             for (int r = 0; r < 10; ++r)
                 book.writeText(sheet, r, 0, payload(variant).substr(0, 3000) + std::to_string(r));
             book.close();
         },
         entriesOf},
        {"archive", "upload.zip",
         [](const fs::path& target, int variant) {
             zip::ZipWriter archive(target);
             archive.addData("data.txt", payload(variant));
             archive.commit();
         },
         entriesOf},
        {"photo", "photo.jpg",
         [](const fs::path& target, int variant) {
             const std::string bytes = payload(variant);
             // The span only views the string's bytes, so bytes must outlive the call.
             photos::writeFileData(target, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
         },
         bytesOf},
        {"QR symbol", "label.png",
         [](const fs::path& target, int variant) { documents::writeQrPng(payload(variant).substr(0, 500), target); },
         bytesOf},
        {"extracted entry", "entry.txt",
         [](const fs::path& target, int variant) {
             // This writer builds a one-entry archive in a folder of its own and then extracts
             // entry 0 to the target.
             test::TempDir source;
             zip::ZipWriter archive(source.path() / "a.zip");
             archive.addData("entry.txt", payload(variant));
             archive.commit();
             zip::ZipReader(source.path() / "a.zip").extract(0, target, 1 << 20);
         },
         bytesOf},
    };
    return kinds;
}

} // namespace

TEST(FileWriters, AFullDiskKeepsTheOldFileAndLeavesNoTemporary)
{
    for (const auto& kind : writerKinds()) {
        SCOPED_TRACE(kind.name);
        // Each kind gets a fresh disk of 1 MiB, so the ballast from one kind does not carry over
        // to the next.
        test::SmallDisk disk(1 << 20);
        VELTORA_REQUIRE_SMALL_DISK(disk);
        const fs::path target = disk.path() / kind.fileName;
        // This first write happens before the disk is filled, so it succeeds and gives the content
        // that must survive.
        kind.write(target, 0);
        const std::string old = bytesOf(target);
        disk.fill();
        try {
            kind.write(target, 1);
            ADD_FAILURE() << "a full disk must fail";
        } catch (const Failure& f) {
            EXPECT_EQ(f.kind(), FailureKind::DiskFull) << f.what() << " / " << f.detail();
            // The message must name the file being written.
            EXPECT_NE(std::string(f.what()).find(kind.fileName), std::string::npos) << f.what();
        }
        EXPECT_EQ(bytesOf(target), old);
        // Only the ballast and the target remain, so the failed write left no temporary behind.
        EXPECT_EQ(namesIn(disk.path()), (std::vector<std::string>{"ballast", kind.fileName}));
    }
}

TEST(FileWriters, TwoWritersOfOneTargetLeaveOneCompleteFile)
{
    for (const auto& kind : writerKinds()) {
        SCOPED_TRACE(kind.name);
        test::TempDir alone, shared;
        // Each variant is first written alone to learn both complete results. ASSERT_NE makes sure
        // the later check can tell them apart.
        kind.write(alone.path() / "0", 0);
        kind.write(alone.path() / "1", 1);
        const std::string first = kind.contents(alone.path() / "0");
        const std::string second = kind.contents(alone.path() / "1");
        ASSERT_NE(first, second);

        const fs::path target = shared.path() / kind.fileName;
        // The rounds reuse one target, so later rounds also replace an existing file while both
        // threads race.
        for (int round = 0; round < 3; ++round) {
            // The array is indexed by variant, and each thread writes only its own slot, so no
            // lock is needed.
            std::exception_ptr failures[2];
            auto writer = [&](int variant) {
                try {
                    kind.write(target, variant);
                } catch (...) {
                    failures[variant] = std::current_exception();
                }
            };
            std::thread a(writer, 0), b(writer, 1);
            a.join();
            b.join();
            EXPECT_FALSE(failures[0] || failures[1]);
            const std::string result = kind.contents(target);
            // The result must equal one complete variant, never a mix of the two.
            EXPECT_TRUE(result == first || result == second);
            EXPECT_EQ(namesIn(shared.path()), std::vector<std::string>{kind.fileName});
        }
    }
}
