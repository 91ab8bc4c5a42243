/*
 * Tests the command line's hash cache. A suite-wide tree of three files, two of them identical, is
 * searched with MD5, while XDG_CACHE_HOME points at a temporary folder of each test's own, so
 * every test starts without a cache file. StoredCount decodes that file to count its entries. The
 * tests use it to check that --no-cache writes nothing, that a normal search records every file it
 * read, that --clear-cache empties the cache, and that a damaged cache is noted on stderr unless
 * -q and then filled again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "CliHarness.h"
#include "cache/HashCache.h"
#include "cache/HashCacheFile.h"
#include "platform/AtomicFile.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"

namespace quorvane::cli {
namespace {

// One tree for the suite, made old enough to be recorded (a file changed moments ago is not),
// and a cache folder of each test's own.
class CliCache : public ::testing::Test, public test::TCliHarness {
protected:
    using TCliHarness::Run;
    static void SetUpTestSuite() {
        Tree = std::make_unique<quorvane::test::TTempDir>();
        Tree->WriteFile("a/same.txt", "same");
        Tree->WriteFile("b/same.txt", "same");
        Tree->WriteFile("c/same.txt", "emas");
        // Waiting past kSettledAge, plus a margin, puts the files' modification times behind the
        // settled age before any test runs; otherwise the searches would store none of them and
        // the counts would be 0.
        std::this_thread::sleep_for(THashCacheFile::kSettledAge + std::chrono::milliseconds(100));
    }
    // The shared tree is removed once, after the last test.
    static void TearDownTestSuite() { Tree.reset(); }

    // The entries of the cache file; none when there is no file or it is damaged.
    std::optional<std::size_t> StoredCount() const {
        std::optional<std::string> bytes = ReadFileIfPresent(CacheFile);
        if (!bytes)
            return std::nullopt;
        std::optional<THashCache> stored = THashCache::Decode(*bytes);
        return stored ? std::optional(stored->Count()) : std::nullopt;
    }
    std::string Search(const char* options) const {
        return std::string(options) + " -c md5 " + Tree->Path();
    }

    static inline std::unique_ptr<quorvane::test::TTempDir> Tree;
    quorvane::test::TTempDir Home;
    // Home is declared before CacheHome and CacheFile, so it is built first and its path exists
    // when they use it; the variable is restored when the test ends.
    quorvane::test::TScopedEnv CacheHome{"XDG_CACHE_HOME", Home.Path()};
    const std::string CacheFile = Home.Path() + "quorvane/hashes.bin";
};

TEST_F(CliCache, NoCacheWritesNothingAndTheDefaultRecordsEveryFileRead) {
    ASSERT_EQ(Run(Search("--no-cache")), esRan);
    // With --no-cache not even the cache folder is created.
    EXPECT_FALSE(std::filesystem::exists(Home.Path() + "quorvane"));
    ASSERT_EQ(Run(Search("")), esRan);
    EXPECT_EQ(StoredCount(), 3u);
    const std::string groups = out.str();
    // The second default run reads hashes from the cache and must print the same groups as the run
    // that computed them.
    ASSERT_EQ(Run(Search("")), esRan);
    EXPECT_EQ(out.str(), groups);
}

TEST_F(CliCache, ClearCacheAloneEmptiesTheCacheAndWithFoldersGoesOnToSearch) {
    ASSERT_EQ(Run(Search("")), esRan);
    ASSERT_EQ(StoredCount(), 3u);
    // Without folders, --clear-cache only empties the cache: the file stays with 0 entries and
    // nothing is printed.
    EXPECT_EQ(Run("--clear-cache"), esRan);
    EXPECT_EQ(StoredCount(), 0u);
    EXPECT_EQ(out.str(), "");

    // With folders, the cache is cleared first and then the search refills it with all 3 files.
    ASSERT_EQ(Run(Search("--clear-cache")), esRan);
    EXPECT_NE(out.str().find("same.txt"), std::string::npos);
    EXPECT_EQ(StoredCount(), 3u);

    // Clearing the cache cannot be combined with --delete.
    EXPECT_EQ(Run("--clear-cache --delete"), esUsage);
}

TEST_F(CliCache, ADamagedCacheFileIsNamedInANoteUnlessQuiet) {
    ASSERT_EQ(Run(Search("")), esRan);
    // Bytes that Decode rejects; the quiet run then rewrites the cache, so it is damaged again
    // before the noisy run.
    WriteFileAtomically(CacheFile, "not a cache");
    ASSERT_EQ(Run(Search("-q")), esRan);
    EXPECT_EQ(err.str(), "");
    WriteFileAtomically(CacheFile, "not a cache");
    ASSERT_EQ(Run(Search("")), esRan);
    EXPECT_NE(err.str().find("note: The hash cache " + CacheFile + " is damaged"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(StoredCount(), 3u);
}

} // namespace
} // namespace quorvane::cli
