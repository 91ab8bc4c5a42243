/*
 * Checks that file operations reach files whose full names are far longer than PATH_MAX. The
 * operations covered are reading the head, comparing bytes, hashing, taking status, rechecking,
 * removing, adding to a zip archive, moving to the trash, and moving into newly made deep folders.
 * Each test builds a TDeepChain of folders under a temporary folder and writes its files at the
 * chain's bottom. It then asserts the name really is longer than the limit, so a plain open of the
 * full path could not reach the file.
 */
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "duplicates/Checksums.h"
#include "duplicates/FileBlockReader.h"
#include "platform/AtomicFile.h"
#include "platform/DirectoryListing.h"
#include "platform/FileDescriptor.h"
#include "platform/FileRecheck.h"
#include "platform/LongPathOpen.h"
#include "platform/MakeFolders.h"
#include "platform/MoveFile.h"
#include "platform/RemoveFile.h"
#include "platform/Trash.h"
#include "platform/ZipArchive.h"
#include "testsupport/DeepChain.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"
#include "testsupport/ZipEntries.h"

namespace quorvane {
namespace {

// Files whose full names are far longer than the path limit are read like any other, by every
// reader of contents: the head, the byte compare and the hashing.
TEST(LongPaths, FilesBelowTheLimitAreReadByEveryReader) {
    test::TTempDir dir;
    test::TDeepChain chain(dir.Path(), 10000);
    const std::string bytes(5000, 'q');
    std::string changed = bytes;
    // other differs from the two same files only in its last byte, so only a reader that goes
    // through to the end tells it apart.
    changed.back() = 'z';
    const std::string same1 = chain.WriteFile("same1", bytes);
    const std::string same2 = chain.WriteFile("same2", bytes);
    const std::string other = chain.WriteFile("other", changed);
    ASSERT_GT(same1.size(), 4u * PATH_MAX);

    std::array<uint8_t, 16> head{};
    std::size_t count = 0;
    // With 5000 bytes in the file, all 16 head bytes must be filled.
    const TFileReadOutcome read = ReadFileHead(same1, head, count);
    EXPECT_TRUE(read.Ok()) << read.Error.substr(0, 200);
    EXPECT_EQ(count, head.size());
    EXPECT_EQ(head[0], 'q');

    EXPECT_TRUE(FilesHoldSameBytes(same1, same2));
    EXPECT_FALSE(FilesHoldSameBytes(same1, other));

    // Each mode must read the deep file, give equal sums for equal contents, and give a different
    // sum once the last byte changes.
    for (TCompareMode mode : {cmCrc, cmMD5}) {
        const TChecksum first = FileCheckSum(same1, mode);
        EXPECT_FALSE(first.IsUnreadable()) << mode;
        EXPECT_EQ(first, FileCheckSum(same2, mode)) << mode;
        EXPECT_NE(first, FileCheckSum(other, mode)) << mode;
    }
}

// A delete of a found file deep down must not take it for a file that is gone: the checks before
// an action look at the file, and the delete removes it, at any depth.
TEST(LongPaths, FilesBelowTheLimitAreCheckedAndDeleted) {
    test::TTempDir dir;
    test::TDeepChain chain(dir.Path(), 3000);
    const std::string file = chain.WriteFile("copy", "deep");
    ASSERT_GT(file.size(), std::size_t{PATH_MAX});

    const std::optional<TFileStatus> status = LinkStatus(file);
    ASSERT_TRUE(status) << std::strerror(errno);
    EXPECT_EQ(status->Kind, TEntryKind::RegularFile);
    EXPECT_EQ(status->Size, 4);
    // RecheckFile returns an empty text when the size and date match; a size of 5 against the
    // 4-byte file gives kFileChangedText.
    EXPECT_EQ(RecheckFile(file, 4, FileTimeToDateTime(status->ModifiedUnixSeconds, 0), 0), "");
    EXPECT_EQ(RecheckFile(file, 5, FileTimeToDateTime(status->ModifiedUnixSeconds, 0), 0),
              kFileChangedText);

    EXPECT_EQ(RemoveFile(file), "");
    // Once removed, the file has no status and errno is ENOENT. A recheck then reports it
    // vanished, and a second RemoveFile returns an error text.
    EXPECT_FALSE(LinkStatus(file));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(RecheckFile(file, 4, 0, 0), kFileVanishedText);
    EXPECT_NE(RemoveFile(file), "");
}

TEST(LongPaths, FilesBelowTheLimitAreStoredInAnArchive) {
    test::TTempDir dir;
    test::TDeepChain chain(dir.Path(), 3000);
    const std::string file = chain.WriteFile("deep", "deep contents");
    ASSERT_GT(file.size(), std::size_t{PATH_MAX});
    const std::string archive = dir / "kept.zip";

    // The entry name is the full path without its leading slash, and 13 is the length of "deep
    // contents".
    const TZipAddOutcome outcome = AddFilesToZip(archive, {{file, file.substr(1)}});
    ASSERT_EQ(outcome.ArchiveError, "");
    EXPECT_EQ(outcome.Entries.at(0).Error, "");
    EXPECT_EQ(outcome.Entries.at(0).Size, 13);
    EXPECT_EQ(test::ZipEntries(archive),
              (std::map<std::string, std::string>{{file.substr(1), "deep contents"}}));
}

TEST(LongPaths, FilesBelowTheLimitGoToTheTrash) {
    test::TTempDir dir;
    // Pointing XDG_DATA_HOME into the temporary folder puts the trash at data/Trash, with files/
    // and info/ under it.
    const test::TScopedEnv dataHome("XDG_DATA_HOME", dir / "data");
    test::TDeepChain chain(dir.Path(), 3000);
    const std::string file = chain.WriteFile("deep", "deep contents");
    ASSERT_GT(file.size(), std::size_t{PATH_MAX});

    ASSERT_EQ(MoveToTrash(file), "");
    EXPECT_FALSE(LinkStatus(file));
    EXPECT_EQ(ReadWholeFile(dir / "data/Trash/files/deep"), "deep contents");
    // Only the first 20 characters of the path are looked for after "Path=".
    EXPECT_NE(
        ReadWholeFile(dir / "data/Trash/info/deep.trashinfo").find("Path=" + file.substr(0, 20)),
        std::string::npos);
}

// A move keeps the file's full path below its destination, so the folders it makes are as deep
// as the file; both the plain rename and the copy across file systems must reach them.
TEST(LongPaths, FilesBelowTheLimitAreMovedIntoFoldersAsDeep) {
    test::TTempDir dir;
    test::TDeepChain chain(dir.Path(), 3000);
    // Removes an empty folder at any depth by passing unlinkat the folder descriptor and the
    // remaining name that AtLongPath supplies.
    const auto removeFolder = [](const std::string& path) {
        AtLongPath(path, [](int folder, const char* rest) {
            return ::unlinkat(folder, rest, AT_REMOVEDIR);
        });
    };
    // The first pass moves with a plain rename and the second forces the copy. Each pass removes
    // what it made, so the second pass has to make the folders again.
    for (const bool copy : {false, true}) {
        const std::string source = chain.WriteFile("deep", "deep contents");
        const std::string folder = chain.Bottom() + "new/folders/";
        ASSERT_EQ(MakeFolders(folder), "");
        const std::string target = folder + "moved";
        ASSERT_EQ(MoveFileTo(source, target, {.CopyAlways = copy}), "") << copy;
        EXPECT_FALSE(LinkStatus(source)) << copy;
        // The moved file is opened through OpenLongPath, since its full name is past the limit,
        // and up to 64 bytes are read.
        TFileDescriptor moved(OpenLongPath(target, O_RDONLY | O_CLOEXEC));
        char contents[64] = {};
        ASSERT_GE(moved.Get(), 0) << std::strerror(errno);
        EXPECT_EQ(std::string(contents, static_cast<std::size_t>(
                                            ::read(moved.Get(), contents, sizeof contents))),
                  "deep contents")
            << copy;
        EXPECT_EQ(RemoveFile(target), "");
        // The inner folder goes first, because a folder must be empty before it can be removed.
        removeFolder(folder);
        removeFolder(chain.Bottom() + "new");
    }
}

} // namespace
} // namespace quorvane
