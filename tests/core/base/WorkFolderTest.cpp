// Work folders made and removed by several threads at once: archive import
// prepares archives on threads of its own while the writer settles photos.
#include "base/WorkFolder.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace veltora;

TEST(WorkFolder, ThreadsMakingAndDroppingFoldersAtOnceNeverShareOrLoseOne)
{
    test::TempDir dir;
    const fs::path temp = dir.path() / "temp";
    constexpr int kThreads = 6;
    constexpr int kFoldersEach = 40;
    std::atomic<int> failures{0};
    std::mutex namesLock;
    // The multiset keeps every insertion, duplicates included. Its final size, 6 × 40 × 2 = 480,
    // confirms that every iteration got both folders without throwing.
    std::multiset<std::string> names;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kFoldersEach; ++i) {
                try {
                    // Two alive at once per thread, so creation meets both
                    // living folders and folders being removed.
                    auto first = std::make_unique<WorkFolder>(temp);
                    const std::string mark = std::to_string(t) + "-" + std::to_string(i);
                    // The mark is unique to the thread and iteration. Reading it back later shows
                    // whether another thread wrote into or removed the same folder.
                    std::ofstream(first->path() / "mark") << mark;
                    WorkFolder second(temp);
                    std::ofstream(second.path() / "mark") << mark << "b";
                    {
                        const std::lock_guard lock(namesLock);
                        names.insert(first->path().filename().string());
                        names.insert(second.path().filename().string());
                    }
                    std::this_thread::yield();
                    std::string read;
                    std::ifstream(first->path() / "mark") >> read;
                    if (read != mark)
                        ++failures;
                    // The first folder is dropped before the second is read, so removing one
                    // folder must leave the other intact.
                    first.reset();
                    std::ifstream(second.path() / "mark") >> read;
                    if (read != mark + "b")
                        ++failures;
                } catch (const std::exception& e) {
                    ADD_FAILURE() << e.what();
                    ++failures;
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0) << "a folder was refused, shared or removed while in use";
    EXPECT_EQ(names.size(), std::size_t{kThreads * kFoldersEach * 2});
    // Once every WorkFolder object is gone, nothing of theirs remains in temp.
    EXPECT_TRUE(fs::is_empty(temp)) << "every folder goes with its object";
}

TEST(WorkFolder, ANewFolderClearsAStaleOneButNotALivingOne)
{
    test::TempDir dir;
    const fs::path temp = dir.path() / "temp";
    // A folder left in temp by a killed run, with no living WorkFolder, counts as stale and is
    // cleared when another WorkFolder is made.
    fs::create_directories(temp / "20200101000000");
    std::ofstream(temp / "20200101000000" / "left") << "by a killed run";
    WorkFolder living(temp);
    std::ofstream(living.path() / "mine") << "in use";
    WorkFolder another(temp);
    EXPECT_FALSE(fs::exists(temp / "20200101000000"));
    EXPECT_TRUE(fs::exists(living.path() / "mine"));
    EXPECT_NE(living.path(), another.path());
}
