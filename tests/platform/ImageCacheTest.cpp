/*
 * Checks the image cache, which keeps entries in a folder and, within a cost limit, in memory. The
 * tests separate the two parts by clearing memory or deleting files, so that a later read can come
 * from one of them alone. Others fail a write midway or let threads and processes share a key, and
 * expect a reader to see a whole entry, old or new. The rest covers the stored entry info,
 * HeldImageSource, which keeps chosen entries readable after the cache is cleared, and the
 * per-user folders.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "common/TempDir.h"
#include "platform/HeldImageSource.h"
#include "platform/ImageCache.h"
#include "platform/ScopedTestConditions.h"
#include "platform/UserFolders.h"

namespace corvisto {
namespace {

SharedBytes bytesOf(std::size_t size, char fill) {
    return makeSharedBytes(ByteVector(size, static_cast<std::uint8_t>(fill)));
}

/// True when the text is `size` copies of one of the fills: a whole entry, never a mix.
bool isWholeEntry(const std::string& text) {
    return (text == std::string(3000, 'a')) || (text == std::string(5000, 'b'));
}

// Lists hidden files too, so a temporary file left behind raises the counts the tests compare. The
// order is unspecified, and callers use just the size.
std::vector<std::string> fileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        names.push_back(file.path().filename().string());
    }
    return names;
}

class ImageCacheTest : public ::testing::Test {
protected:
    std::filesystem::path folder() const { return dir.path() / "images"; }

    testing::TempDir dir;
    // Initialised from dir through folder(), so it must stay declared after dir.
    ImageCache cache{folder()};
};

TEST_F(ImageCacheTest, StoredBytesAreFoundByKeyInAFileNamedByItsHash) {
    const std::string key = "https://example.com/frames/iphone.png?v=2";
    EXPECT_FALSE(cache.hasEntry(key));
    EXPECT_FALSE(cache.diskPath(key));
    EXPECT_FALSE(cache.bytes(key));

    ASSERT_TRUE(cache.store(key, bytesOf(100, 'x')));
    EXPECT_TRUE(cache.hasEntry(key));
    const auto path = cache.diskPath(key);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->parent_path(), folder());
    const auto name = path->filename().string();
    // The name is 64 lowercase hex digits, which keeps the slashes and the question mark of a URL
    // out of the file system.
    EXPECT_EQ(name.size(), 64u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(testing::readFile(*path), std::string(100, 'x'));

    // Storing under the same key replaces the file. Three stores under two keys therefore leave
    // two files.
    ASSERT_TRUE(cache.store(key, bytesOf(50, 'y')));
    ASSERT_TRUE(cache.store("other", bytesOf(10, 'z')));
    EXPECT_NE(cache.diskPath("other"), path);
    EXPECT_EQ(fileNames(folder()).size(), 2u);

    // Another instance on the folder (another process, say) sees the replaced entry.
    ImageCache other(folder());
    // The fresh instance has nothing in memory, so these bytes come from disk.
    ASSERT_TRUE(other.bytes(key));
    EXPECT_EQ(**other.bytes(key), *bytesOf(50, 'y'));
}

TEST_F(ImageCacheTest, TheMemoryPartKeepsRecentEntriesWithinItsCostLimit) {
    // Deletes the files without telling the cache, so that a hit afterwards can come from memory
    // alone.
    const auto dropDiskFiles = [&] {
        for (const auto& file : std::filesystem::directory_iterator(folder())) {
            std::filesystem::remove(file.path());
        }
    };
    cache.setMemoryCostLimit(1);  // what the app sets: practically nothing in memory
    // An entry of 100 bytes costs more than the whole limit of 1, so it is not kept, neither when
    // stored nor when read back from disk.
    ASSERT_TRUE(cache.store("a", bytesOf(100, 'a')));
    EXPECT_EQ(cache.memoryCost(), 0u);
    ASSERT_TRUE(cache.bytes("a"));
    EXPECT_EQ(cache.memoryCost(), 0u);

    // The limit holds two entries of 100 but not three. Reading a makes b the oldest, so storing c
    // brings the cost to 300, drops b and leaves 200.
    cache.setMemoryCostLimit(250);
    ASSERT_TRUE(cache.store("a", bytesOf(100, 'a')));
    ASSERT_TRUE(cache.store("b", bytesOf(100, 'b')));
    ASSERT_TRUE(cache.bytes("a"));  // a is now the most recent
    ASSERT_TRUE(cache.store("c", bytesOf(100, 'c')));
    EXPECT_EQ(cache.memoryCost(), 200u);

    dropDiskFiles();
    EXPECT_TRUE(cache.bytes("a"));
    EXPECT_FALSE(cache.bytes("b")) << "the least recently used entry goes first";
    EXPECT_TRUE(cache.bytes("c"));
    // An entry held only in memory exists but has no file for the renderer to read.
    EXPECT_TRUE(cache.hasEntry("c"));
    EXPECT_FALSE(cache.diskPath("c"));

    cache.clearMemory();
    EXPECT_EQ(cache.memoryCost(), 0u);
    EXPECT_FALSE(cache.hasEntry("c"));
}

TEST_F(ImageCacheTest, DiskSizeCountsEntriesAndClearingRemovesOnlyThem) {
    ASSERT_EQ(cache.diskSize(), std::uint64_t{0}) << "a missing folder is an empty cache";
    ASSERT_TRUE(cache.store("one", bytesOf(1000, '1')));
    ASSERT_TRUE(cache.store("two", bytesOf(2345, '2')));
    const auto foreign = dir.write("images/notes.txt", "not ours");
    // Temporary files count towards the size. Whether clearing removes them depends on their age:
    // the new one may still be written by someone, the one set back two hours is taken as
    // abandoned.
    const auto writing = dir.write("images/.0123.tmp-abcdef", std::string(10, 't'));
    const auto abandoned = dir.write("images/.4567.tmp-ghijkl", std::string(20, 't'));
    std::filesystem::last_write_time(
        abandoned, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    // The 8 bytes of notes.txt are left out, which gives 3375.
    EXPECT_EQ(cache.diskSize(), std::uint64_t{1000 + 2345 + 10 + 20});

    cache.clearMemory();
    EXPECT_TRUE(cache.hasEntry("one")) << "clearing memory keeps the disk part";

    ASSERT_TRUE(cache.clearDisk());
    EXPECT_FALSE(cache.hasEntry("one"));
    EXPECT_FALSE(cache.hasEntry("two"));
    EXPECT_TRUE(std::filesystem::exists(foreign));
    EXPECT_TRUE(std::filesystem::exists(writing)) << "a write in progress is left alone";
    EXPECT_FALSE(std::filesystem::exists(abandoned));
    // What remains is the 10 bytes of the recent temporary file.
    EXPECT_EQ(cache.diskSize(), std::uint64_t{10});
}

TEST_F(ImageCacheTest, AFailedWriteKeepsTheOlderEntryAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(cache.store("key", bytesOf(100, 'o')));
    {
        // Stands in for a full disk: writing past 1000 bytes fails with EFBIG. The limit covers
        // just this block, so the reads below run without it.
        testing::ScopedFileSizeLimit fullDisk(1000);
        auto stored = cache.store("key", bytesOf(5000, 'n'));
        ASSERT_FALSE(stored);
        EXPECT_EQ(stored.error().domain, kFileDomain);
        EXPECT_EQ(stored.error().code, EFBIG);
    }
    // Forces the next read to go to disk, where the older entry has to be intact.
    cache.clearMemory();
    ASSERT_TRUE(cache.bytes("key"));
    EXPECT_EQ(**cache.bytes("key"), *bytesOf(100, 'o'));
    EXPECT_EQ(fileNames(folder()).size(), 1u);
}

TEST_F(ImageCacheTest, ThreadsStoringAndReadingOneKeySeeOnlyWholeEntries) {
    ASSERT_TRUE(cache.store("shared", bytesOf(3000, 'a')));
    std::atomic<int> broken = 0;
    std::vector<std::thread> threads;
    for (int worker = 0; worker < 4; ++worker) {
        threads.emplace_back([&, worker] {
            for (int round = 0; round < 50; ++round) {
                // Neighbouring workers have opposite parity, so in any one round two of them store
                // the short form and two the long one.
                const bool small = (round + worker) % 2 == 0;
                // ASSERT_TRUE returns from the thread's function and not from the test. The
                // failure is still recorded, and the other threads run on.
                ASSERT_TRUE(cache.store("shared", small ? bytesOf(3000, 'a') : bytesOf(5000, 'b')));
                ASSERT_TRUE(cache.store("own" + std::to_string(worker), bytesOf(10, 'o')));
                // The path can be dereferenced without a check because the entry was stored before
                // the threads started and nothing here removes it.
                if (const auto path = cache.diskPath("shared");
                    !isWholeEntry(testing::readFile(*path))) {
                    ++broken;
                }
                const auto bytes = cache.bytes("shared");
                if (!bytes || !isWholeEntry(std::string((*bytes)->begin(), (*bytes)->end()))) {
                    ++broken;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(broken, 0);
    // One file for the shared key and one for each of the four workers.
    EXPECT_EQ(fileNames(folder()).size(), 5u) << "no temporary file is left behind";
}

TEST_F(ImageCacheTest, TwoProcessesShareOneFolder) {
    ASSERT_TRUE(cache.store("shared", bytesOf(3000, 'a')));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit code, as a failed gtest assertion in it would not reach
    // the parent. It leaves with _exit, which skips the fixture's destructors and gtest's own
    // shutdown; both belong to the parent.
    if (child == 0) {
        ImageCache writer(folder(), 1);
        for (int round = 0; round < 300; ++round) {
            if (!writer.store("shared", round % 2 ? bytesOf(3000, 'a') : bytesOf(5000, 'b'))) {
                _exit(1);
            }
        }
        _exit(0);
    }
    int broken = 0;
    int status = 0;
    // WNOHANG returns 0 while the child is running, so the parent keeps reading for as long as the
    // child keeps replacing the entry.
    while (waitpid(child, &status, WNOHANG) == 0) {
        broken += isWholeEntry(testing::readFile(*cache.diskPath("shared"))) ? 0 : 1;
    }
    // Tells a normal exit from death by a signal, since WEXITSTATUS has a meaning just for the
    // former.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(broken, 0);
    EXPECT_TRUE(isWholeEntry(testing::readFile(*cache.diskPath("shared"))));
}

TEST_F(ImageCacheTest, EachEntryKeepsItsLengthAndWhatTheServerSaid) {
    // The length passed in is 0, yet 1000 comes back: the cache fills it in from the stored bytes.
    ASSERT_TRUE(cache.store("one", bytesOf(1000, '1'), {0, "\"etag\"", "yesterday"}));
    EXPECT_EQ(cache.info("one"), (EntryInfo{1000, "\"etag\"", "yesterday"}));
    ASSERT_TRUE(cache.store("one", bytesOf(10, '1')));
    EXPECT_EQ(cache.info("one"), (EntryInfo{10, "", ""})) << "a new entry replaces the info";
    EXPECT_FALSE(cache.info("missing"));

    ASSERT_TRUE(cache.remove("one"));
    EXPECT_FALSE(cache.info("one"));
    // Stored so that there is info to lose: clearing the disk must take the info along with the
    // images.
    ASSERT_TRUE(cache.store("two", bytesOf(10, '2')));
    ASSERT_TRUE(cache.clearDisk());
    EXPECT_FALSE(cache.info("two"));
}

TEST_F(ImageCacheTest, HeldEntriesStayReadableWhenTheCacheIsCleared) {
    ASSERT_TRUE(cache.store("frame", bytesOf(3000, 'a')));
    ASSERT_TRUE(cache.store("mask", bytesOf(5000, 'b')));
    // Holds one entry that exists and one that does not, and leaves out mask on purpose to compare
    // a held key with one that is not.
    const HeldImageSource held(cache, {"frame", "missing"});
    EXPECT_EQ(held.missing(), std::vector<std::string>{"missing"});

    ASSERT_TRUE(cache.clearDisk());

    ASSERT_TRUE(held.hasEntry("frame"));
    ASSERT_TRUE(held.diskPath("frame"));
    EXPECT_EQ(testing::readFile(*held.diskPath("frame")), std::string(3000, 'a'));
    EXPECT_EQ(testing::readFile(*held.diskPath("frame")), std::string(3000, 'a'))
        << "read again whole";
    EXPECT_FALSE(held.diskPath("mask")) << "not held: gone with the cache";
    // Keys that are not held follow the cache as it is now, so storing mask again makes it visible
    // through the same object.
    ASSERT_TRUE(cache.store("mask", bytesOf(5000, 'b')));
    EXPECT_EQ(testing::readFile(*held.diskPath("mask")), std::string(5000, 'b'))
        << "looked up anew";
}

// An absolute XDG variable is used as the base. A relative or unset one falls back to the default
// below HOME.
TEST(UserFolders, FollowTheXdgRules) {
    testing::ScopedEnvironment home("HOME", "/home/someone");
    {
        testing::ScopedEnvironment cacheHome("XDG_CACHE_HOME", "/var/cache/me");
        testing::ScopedEnvironment configHome("XDG_CONFIG_HOME", "relative/ignored");
        testing::ScopedEnvironment stateHome("XDG_STATE_HOME", std::nullopt);
        testing::ScopedEnvironment dataHome("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(ImageCache::defaultFolder(), "/var/cache/me/corvisto/images");
        EXPECT_EQ(userConfigFolder(), "/home/someone/.config/corvisto");
        EXPECT_EQ(userStateFolder(), "/home/someone/.local/state/corvisto");
        EXPECT_EQ(userDataFolder(), "/srv/data/corvisto");
    }
    // The overrides of the inner block are over here, so the variables are unset again for the
    // data and cache defaults.
    testing::ScopedEnvironment noDataHome("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(userDataFolder(), "/home/someone/.local/share/corvisto");
    testing::ScopedEnvironment noCacheHome("XDG_CACHE_HOME", std::nullopt);
    EXPECT_EQ(userCacheFolder(), "/home/someone/.cache/corvisto");
}

}  // namespace
}  // namespace corvisto
