#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cache/HashCache.h"
#include "cache/HashCacheFile.h"
#include "duplicates/CachedChecksums.h"
#include "duplicates/ChecksumThd.h"
#include "duplicates/Checksums.h"
#include "duplicates/FileBlockReader.h"
#include "duplicates/SortThd.h"
#include "platform/AtomicFile.h"
#include "platform/MainThreadQueue.h"
#include "platform/TextCompare.h"
#include "testsupport/TempDir.h"

namespace quorvane {
namespace {

using test::TTempDir;
using TGroups = std::set<std::set<std::string>>;

constexpr std::size_t kFileSize = 20000;

std::string Contents(char fill, char last) {
    std::string text(kFileSize, fill);
    text.back() = last;
    return text;
}

// Differs from Contents('x', 'x') in its first byte only: its start alone sets it apart.
std::string ApartByItsStart() {
    std::string text = Contents('x', 'x');
    text.front() = 'y';
    return text;
}

void Overwrite(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

timespec ModificationTime(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mtim;
}

void SetModificationTime(const std::string& path, timespec time) {
    const timespec times[2] = {{0, UTIME_OMIT}, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TFileStamp Stamp(uint64_t inode) {
    return {1, inode, 100, 1'000'000'001, 2'000'000'002};
}

const TChecksum kSomeDigest =
    TChecksum::FromDigest({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});

// Three files of one size: a and b alike, c differing in its first byte, so that it gets the
// unmatched mark and a and b checksums read from their contents.
class HashCacheRuns : public ::testing::Test {
protected:
    void SetUp() override {
        SetCollationLocale("en");
        A = Dir.WriteFile("tree/a", Contents('x', 'x'));
        B = Dir.WriteFile("tree/b", Contents('x', 'x'));
        C = Dir.WriteFile("tree/c", ApartByItsStart());
        Settle();
    }
    // Files changed this recently are not recorded; the tests wait a little instead of seconds.
    static constexpr auto kSettledAge = std::chrono::milliseconds(30);
    static void Settle() { std::this_thread::sleep_for(kSettledAge * 2); }
    void TearDown() override { SetCollationLocale(""); }

    // One run of the sort stage as a new program would make it: a new list and a new cache
    // object over the same folder. Returns the groups; `bytesRead` says how much was read.
    TGroups Run(TCompareMode mode, uint64_t* bytesRead = nullptr,
                std::vector<std::string>* notes = nullptr) {
        THashCacheFile cache(CacheFolder, kSettledAge);
        TFilesList files;
        for (const std::string& path : {A, B, C}) {
            const auto slash = path.rfind('/');
            files.Add(new TFile(path.substr(0, slash + 1), path.substr(slash + 1),
                                static_cast<int64_t>(std::filesystem::file_size(path)), 0));
        }
        TSimpleQueue queue;
        TSortThread context(queue, goSize);
        context.SetCompareMode(mode);
        context.SetHashCache(&cache);
        const uint64_t before = FileBytesReadSoFar();
        SortFiles(files, TSortThread::ComparatorOf(goSize), context);
        if (bytesRead)
            *bytesRead = FileBytesReadSoFar() - before;
        if (notes)
            *notes = cache.TakeNotes();
        TGroups groups;
        std::set<std::string> group;
        for (std::size_t i = 0; i < files.Count(); ++i) {
            if (i > 0 && SameGroup(files, i - 1, i, goSize)) {
                group.insert(files[i - 1]->Name);
                group.insert(files[i]->Name);
            } else if (!group.empty()) {
                groups.insert(std::exchange(group, {}));
            }
        }
        if (!group.empty())
            groups.insert(group);
        return groups;
    }

    TTempDir Dir;
    const std::string CacheFolder = Dir / "cache/quorvane/";
    const std::string CacheFile = CacheFolder + "hashes.bin";
    std::string A, B, C;
};

// c is told apart from a and b by the start the cache keeps: the second run opens no file.
TEST_F(HashCacheRuns, ASecondRunTakesEveryChecksumFromTheCacheUnderEachMode) {
    for (const TCompareMode mode : {cmCrc, cmMD4, cmMD5}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        uint64_t read = 0;
        EXPECT_EQ(Run(mode, &read), (TGroups{{"a", "b"}}));
        EXPECT_GT(read, 0u);
        EXPECT_EQ(Run(mode, &read), (TGroups{{"a", "b"}}));
        EXPECT_EQ(read, 0u);
    }
}

// Starts alike prove nothing: c, like a and b but for its last byte, is read again beside them
// (a and b, whose checksums are known, stay closed), and then has a checksum of its own.
TEST_F(HashCacheRuns, AFileWhoseStartIsLikeOthersIsReadAgainAloneOnce) {
    Overwrite(C, Contents('x', 'y'));
    Settle();
    uint64_t read = 0;
    EXPECT_EQ(Run(cmMD5), (TGroups{{"a", "b"}}));
    EXPECT_EQ(Run(cmMD5, &read), (TGroups{{"a", "b"}}));
    EXPECT_EQ(read, kFileSize);
    EXPECT_EQ(Run(cmMD5, &read), (TGroups{{"a", "b"}}));
    EXPECT_EQ(read, 0u);
}

TEST_F(HashCacheRuns, AnotherModesChecksumsAreNotTaken) {
    Run(cmMD5);
    uint64_t read = 0;
    EXPECT_EQ(Run(cmCrc, &read), (TGroups{{"a", "b"}}));
    EXPECT_GT(read, 0u);
}

// Each change keeps the file's size and modification time; only the change time (and, for a
// new file, perhaps the inode) tells: the new contents must decide the groups.
TEST_F(HashCacheRuns, AFileChangedBehindAnUnchangedSizeAndDateIsReadAgain) {
    const struct {
        const char* What;
        std::function<void(const std::string&)> Change;
    } changes[] = {
        {"rewritten in place",
         [](const std::string& path) { Overwrite(path, Contents('x', 'x')); }},
        {"replaced by another file",
         [](const std::string& path) {
             std::filesystem::remove(path);
             std::ofstream(path, std::ios::binary) << Contents('x', 'x');
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.What);
        Overwrite(C, ApartByItsStart());
        Settle();
        std::filesystem::remove_all(CacheFolder);
        EXPECT_EQ(Run(cmMD5), (TGroups{{"a", "b"}}));
        const timespec modified = ModificationTime(C);
        change.Change(C);
        SetModificationTime(C, modified);
        EXPECT_EQ(Run(cmMD5), (TGroups{{"a", "b", "c"}}));
    }
}

TEST_F(HashCacheRuns, ADamagedCacheFileIsIgnoredNamedAndRebuilt) {
    const struct {
        const char* What;
        std::function<void(std::string&)> Damage;
        const char* Says;
    } damages[] = {
        {"a body byte flipped", [](std::string& bytes) { bytes[bytes.size() - 20] ^= 0x40; },
         "damaged"},
        {"truncated", [](std::string& bytes) { bytes.resize(bytes.size() - 7); }, "damaged"},
        {"cut inside the header", [](std::string& bytes) { bytes.resize(12); }, "damaged"},
        {"another file's text", [](std::string& bytes) { bytes = "[Settings]\nx=1\n"; }, "damaged"},
        {"written by the version before", [](std::string& bytes) { bytes[8] = 1; },
         "another version"},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.What);
        std::filesystem::remove_all(CacheFolder);
        Run(cmMD5);
        std::string bytes = ReadWholeFile(CacheFile);
        damage.Damage(bytes);
        WriteFileAtomically(CacheFile, bytes);

        uint64_t read = 0;
        std::vector<std::string> notes;
        EXPECT_EQ(Run(cmMD5, &read, &notes), (TGroups{{"a", "b"}}));
        EXPECT_GT(read, 0u);
        ASSERT_FALSE(notes.empty());
        EXPECT_NE(notes[0].find(CacheFile), std::string::npos) << notes[0];
        EXPECT_NE(notes[0].find(damage.Says), std::string::npos) << notes[0];

        EXPECT_EQ(Run(cmMD5, &read, &notes), (TGroups{{"a", "b"}}));
        EXPECT_EQ(read, 0u) << "rebuilt by the run that found it damaged";
        EXPECT_TRUE(notes.empty());
    }
}

TEST_F(HashCacheRuns, AFileChangedWhileBeingReadIsNotRecorded) {
    THashCacheFile cache(CacheFolder, kSettledAge);
    TFile file(Dir / "tree/", "a", kFileSize, 0);
    TFile* files[] = {&file};
    TCachedChecksums cached(cache, cmMD5);
    const auto never = [] { return false; };
    cached.StampAll(files, never);
    file.Checksum = FileCheckSum(A, cmMD5);
    Overwrite(A, Contents('z', 'z')); // after the reading, before the record
    cached.RecordRead(never);
    const std::optional<TFileStamp> now = StampOfFile(A);
    ASSERT_TRUE(now);
    cache.Use([&](THashCache& entries) {
        EXPECT_EQ(entries.Count(), 0u);
        EXPECT_FALSE(entries.Find(*now, cmMD5));
    });
}

// Neither its checksum (when like a and b) nor its start (when apart) is kept.
TEST_F(HashCacheRuns, AFileChangedJustBeforeItIsReadIsNotRecorded) {
    for (const std::string& contents : {Contents('x', 'x'), ApartByItsStart()}) {
        std::filesystem::remove_all(CacheFolder);
        Overwrite(C, contents);
        Run(cmMD5);
        THashCacheFile cache(CacheFolder);
        cache.Use([&](THashCache& entries) {
            EXPECT_TRUE(entries.Find(*StampOfFile(A), cmMD5));
            EXPECT_FALSE(entries.Find(*StampOfFile(C), cmMD5));
            EXPECT_FALSE(entries.FindHead(*StampOfFile(C)));
        });
        Settle();
    }
}

// "Compare contents" asks for fresh checksums: a cached text, even a wrong one, is not taken, and
// what was read is recorded for the next run.
TEST_F(HashCacheRuns, TheOnDemandComparisonReadsAfreshAndRecords) {
    THashCacheFile cache(CacheFolder, kSettledAge);
    const TFileStamp stamp = *StampOfFile(A);
    cache.Use([&](THashCache& entries) { entries.Record(stamp, cmMD5, kSomeDigest); });
    TFilesList comparison(false);
    TFile file(Dir / "tree/", "a", kFileSize, 0);
    file.Checksum = TChecksum::FromDigest({});
    comparison.Add(&file);
    TSimpleQueue queue;
    auto* thread = new TChecksumThread(queue, cmMD5);
    thread->SetFilesList(&comparison);
    thread->SetHashCache(&cache);
    bool ended = false;
    thread->SetOnTerminate([&](TThread&) { ended = true; });
    thread->Start();
    queue.RunUntil([&] { return ended; });

    EXPECT_EQ(file.Checksum, FileCheckSum(A, cmMD5));
    THashCacheFile stored(CacheFolder, kSettledAge);
    stored.Use([&](THashCache& entries) { EXPECT_EQ(entries.Find(stamp, cmMD5), file.Checksum); });
}

TEST(HashCache, FindsOnlyWhenEveryKeyMatches) {
    THashCache cache;
    const TFileStamp stamp{7, 42, 100, 1'000'000'001, 2'000'000'002};
    cache.Record(stamp, cmMD5, kSomeDigest);
    cache.RecordHead(stamp, 0x89ABCDEF);
    EXPECT_EQ(cache.Find(stamp, cmMD5), kSomeDigest);
    EXPECT_EQ(cache.FindHead(stamp), 0x89ABCDEFu);
    const struct {
        const char* What;
        std::function<void(TFileStamp&)> Change;
    } others[] = {
        {"device", [](TFileStamp& s) { ++s.Device; }},
        {"inode", [](TFileStamp& s) { ++s.Inode; }},
        {"size", [](TFileStamp& s) { ++s.Size; }},
        {"modification time, by a nanosecond", [](TFileStamp& s) { ++s.ModifiedNs; }},
        {"change time, by a nanosecond", [](TFileStamp& s) { ++s.ChangedNs; }},
    };
    for (const auto& other : others) {
        TFileStamp changed = stamp;
        other.Change(changed);
        EXPECT_FALSE(cache.Find(changed, cmMD5)) << other.What;
        EXPECT_FALSE(cache.FindHead(changed)) << other.What;
    }
    EXPECT_FALSE(cache.Find(stamp, cmMD4)) << "mode";
    // What is not a checksum of contents is never kept.
    for (const TChecksum& notContents :
         {TChecksum::Unmatched(), TChecksum::Unreadable(), TChecksum(), TChecksum::FromCrc32(5)})
        cache.Record({7, 43, 100, 1, 2}, cmMD5, notContents);
    EXPECT_FALSE(cache.Find({7, 43, 100, 1, 2}, cmMD5));
}

TEST(HashCache, KeepsEntriesThroughEncodingAndANewerRecordReplacesAnOlder) {
    THashCache cache;
    const TFileStamp older{7, 42, 100, 1, 2};
    const TFileStamp newer{7, 42, 100, 1, 3};
    cache.Record(older, cmMD5, kSomeDigest);
    cache.Record(newer, cmMD5, TChecksum::FromDigest({}));
    cache.Record(newer, cmCrc, TChecksum::FromCrc32(0x89ABCDEF));
    cache.RecordHead(older, 1);
    cache.RecordHead(newer, 0xFEDCBA98);
    cache.MergeWithStored({});
    std::optional<THashCache> decoded = THashCache::Decode(cache.Encode());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Count(), 3u);
    EXPECT_FALSE(decoded->FindHead(older));
    EXPECT_EQ(decoded->FindHead(newer), 0xFEDCBA98u);
    EXPECT_FALSE(decoded->Find(older, cmMD5));
    EXPECT_EQ(decoded->Find(newer, cmMD5), TChecksum::FromDigest({}));
    EXPECT_EQ(decoded->Find(newer, cmCrc), TChecksum::FromCrc32(0x89ABCDEF));
}

TEST(HashCache, DropsEntriesNotSeenForTheKeptNumberOfRuns) {
    // Each round trip through the encoding is one run of a program that reads the file, looks
    // up the entry `seen` (when it is not the last run) and saves.
    THashCache stored;
    stored.Record(Stamp(1), cmMD5, kSomeDigest); // seen only in the first run
    stored.Record(Stamp(2), cmMD5, kSomeDigest); // seen in every run
    stored.MergeWithStored({});
    for (uint32_t run = 2; run <= THashCache::kKeptRuns + 1; ++run) {
        THashCache program = *THashCache::Decode(stored.Encode());
        ASSERT_TRUE(program.Find(Stamp(2), cmMD5));
        // Still there through the run before it would be dropped.
        EXPECT_EQ(program.Count(), 2u) << "run " << run;
        program.MergeWithStored(*THashCache::Decode(stored.Encode()));
        stored = std::move(program);
    }
    EXPECT_EQ(stored.Count(), 1u);
    EXPECT_TRUE(stored.Find(Stamp(2), cmMD5));
    EXPECT_FALSE(stored.Find(Stamp(1), cmMD5));
}

// Two programs saving at once, over and over, while a third reads the file: every read finds a
// whole file, and the last holds both programs' entries. Both together save no more often than
// the runs an entry is kept for, so that nothing ages out meanwhile.
TEST(HashCacheFile, TwoProgramsSavingAtOnceKeepEachOthersEntries) {
    TTempDir dir;
    const std::string folder = dir / "cache/";
    constexpr uint64_t kSaves = THashCache::kKeptRuns / 2, kEntries = 3000;
    const auto program = [&](uint64_t device) {
        const pid_t child = ::fork();
        if (child == 0) {
            THashCacheFile cache(folder);
            for (uint64_t save = 0; save < kSaves; ++save) {
                cache.Use([&](THashCache& entries) {
                    for (uint64_t i = save; i < kEntries; i += kSaves)
                        entries.Record({device, i, 100, 1, 2}, cmMD5, kSomeDigest);
                });
                cache.Save();
            }
            ::_exit(cache.TakeNotes().empty() ? 0 : 1);
        }
        return child;
    };
    std::vector<pid_t> running = {program(1), program(2)};
    while (!running.empty()) {
        if (std::optional<std::string> bytes = ReadFileIfPresent(folder + "hashes.bin")) {
            EXPECT_TRUE(THashCache::Decode(*bytes)) << "a torn file";
        }
        std::erase_if(running, [](pid_t child) {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) != child)
                return false;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a program's notes";
            return true;
        });
    }
    std::optional<THashCache> stored = THashCache::Decode(ReadWholeFile(folder + "hashes.bin"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Count(), 2 * kEntries);
}

TEST(HashCacheFile, ClearEmptiesTheFileAndTheEntriesHeld) {
    TTempDir dir;
    THashCacheFile cache(dir / "cache/");
    cache.Use([](THashCache& entries) { entries.Record(Stamp(1), cmMD5, kSomeDigest); });
    cache.Save();
    THashCacheFile other(dir / "cache/");
    other.Clear();
    std::optional<THashCache> stored = THashCache::Decode(ReadWholeFile(dir / "cache/hashes.bin"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Count(), 0u);
    cache.Clear();
    cache.Use([](THashCache& entries) { EXPECT_FALSE(entries.Find(Stamp(1), cmMD5)); });
}

} // namespace
} // namespace quorvane
