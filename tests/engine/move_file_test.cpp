/*
 * Tests MoveFileTo, which moves one file and returns an empty string on success or an error text
 * on failure. Within one file system the move keeps the inode. When it copies, either across file
 * systems or because CopyAlways forces it, the contents, mode and modification time must survive
 * and the Pump callback runs as the copy proceeds. No temporary or partial copy may remain,
 * whether the target exists, the copy runs out of space or the process is killed mid-copy.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/MoveFile.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

namespace quorvane {
namespace {

using test::Exists;
using test::ReadFile;

namespace fs = std::filesystem;

// Lists the names in a folder, sorted so that comparisons don't depend on the directory's order.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A folder on a file system other than the temporary folder's, or empty.
std::string OtherFileSystemFolder(const std::string& than) {
    // Returns empty when either stat fails or both folders share a device number. Otherwise it
    // makes a fresh folder under /dev/shm with mkdtemp and returns it with a trailing slash, so
    // callers can append a file name.
    struct stat a, b;
    if (::stat("/dev/shm", &b) != 0 || ::stat(than.c_str(), &a) != 0 || a.st_dev == b.st_dev)
        return {};
    char pattern[] = "/dev/shm/quorvane-move-XXXXXX";
    return ::mkdtemp(pattern) ? std::string(pattern) + "/" : std::string();
}

std::string BigContents(std::size_t size) {
    // Without the i / 4096 term the bytes would repeat every 256 bytes. Adding it makes each
    // 4096-byte stretch differ from the one before it.
    std::string contents(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        contents[i] = static_cast<char>(i * 7 + i / 4096);
    return contents;
}

struct TCopyCase {
    const char* Name;
    bool OtherFileSystem; // a real move to /dev/shm; else the copy forced within /tmp
};

class MoveAcross : public ::testing::TestWithParam<TCopyCase> {};

TEST_P(MoveAcross, CopiesWithModeAndTimesThenRemovesTheSource) {
    test::TTempDir dir;
    std::string targetFolder = dir.MakeFolder("target");
    if (GetParam().OtherFileSystem) {
        targetFolder = OtherFileSystemFolder(dir.Path());
        if (targetFolder.empty())
            GTEST_SKIP() << "/dev/shm is no file system of its own here";
    }
    // 3 << 20 | 123 is 3145851 bytes, which is 3 MiB plus 123 bytes, an odd size.
    const std::string contents = BigContents(3 << 20 | 123);
    // The 0xFF byte makes the name invalid UTF-8, so the move must pass names through as raw
    // bytes.
    const std::string source = dir.WriteFile("source \xFF", contents);
    ASSERT_EQ(::chmod(source.c_str(), 0640), 0);
    // Sets the access time to 1500000000 s and the modification time to 1600000000 s plus 500 ns.
    // Only the modification time is checked, to the nanosecond.
    const timespec times[2] = {{1500000000, 0}, {1600000000, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);

    const std::string target = targetFolder + "moved \xFF";
    int pumped = 0;
    EXPECT_EQ(MoveFileTo(source, target,
                         {.CopyAlways = !GetParam().OtherFileSystem, .Pump = [&] { ++pumped; }}),
              "");
    EXPECT_GE(pumped, 8) << "once per block copied and compared";

    EXPECT_FALSE(Exists(source));
    EXPECT_EQ(ReadFile(target), contents);
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 500);
    EXPECT_EQ(Entries(targetFolder), std::vector<std::string>{"moved \xFF"}) << "no temporary left";
    if (GetParam().OtherFileSystem)
        fs::remove_all(targetFolder);
}

INSTANTIATE_TEST_SUITE_P(Ways, MoveAcross,
                         ::testing::Values(TCopyCase{"ForcedCopy", false},
                                           TCopyCase{"DevShm", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MoveFile, AnExistingTargetIsReplacedOnlyWithConsent) {
    test::TTempDir dir;
    // Runs once as a rename and once as a forced copy. Each round rewrites the source and the old
    // target, because the previous round moved the source away.
    for (const bool copy : {false, true}) {
        const std::string source = dir.WriteFile("source", "new");
        const std::string target = dir.WriteFile("target/name", "old");
        // Without ReplaceTarget the move is refused with this text, and neither file nor the
        // target folder changes.
        EXPECT_EQ(MoveFileTo(source, target, {.CopyAlways = copy}), "the target exists");
        EXPECT_EQ(ReadFile(source), "new");
        EXPECT_EQ(ReadFile(target), "old");
        EXPECT_EQ(Entries(dir / "target"), std::vector<std::string>{"name"});

        EXPECT_EQ(MoveFileTo(source, target, {.ReplaceTarget = true, .CopyAlways = copy}), "");
        EXPECT_FALSE(Exists(source));
        EXPECT_EQ(ReadFile(target), "new");
    }
}

// A copy that fails half-way (the target file system fills up) is taken back and the source stays.
TEST(MoveFile, AFailedCopyLeavesTheSourceAndNoPartialFile) {
    test::TTempDir dir;
    const std::string small = dir.MakeFolder("small");
    // Mounting needs privileges, so the test skips where mount fails. A 1 MiB file cannot fit in a
    // 64 KiB tmpfs.
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    const std::string contents = BigContents(1 << 20);
    const std::string source = dir.WriteFile("big", contents);

    const std::string error = MoveFileTo(source, small + "big");
    EXPECT_NE(error.find("cannot write the copy"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(source), contents);
    EXPECT_TRUE(Entries(small).empty());
    ::umount(small.c_str());
}

// A move killed in the middle of its copy (a crash, SIGKILL) leaves the source whole and no
// partial copy in the target folder, where it would take space without anyone knowing.
TEST(MoveFile, AMoveKilledHalfwayLeavesNoPartialCopy) {
    test::TTempDir dir;
    const std::string contents = BigContents(4 << 20);
    const std::string source = dir.WriteFile("big", contents);
    const std::string target = dir.MakeFolder("target") + "big";

    // The child does the move so that SIGKILL ends only the child; the parent then checks what the
    // killed move left behind.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed after the first block is copied.
        MoveFileTo(source, target, {.CopyAlways = true, .Pump = [] { ::raise(SIGKILL); }});
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child reaches _exit(0) only if Pump never ran, and then this assertion fails.
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(ReadFile(source), contents);
    EXPECT_TRUE(Entries(dir / "target").empty());
}

TEST(MoveFile, WithinOneFileSystemItIsARename) {
    test::TTempDir dir;
    const std::string source = dir.WriteFile("a", "contents");
    struct stat before, after;
    ASSERT_EQ(::stat(source.c_str(), &before), 0);
    EXPECT_EQ(MoveFileTo(source, dir / "b"), "");
    ASSERT_EQ(::stat((dir / "b").c_str(), &after), 0);
    // An unchanged inode number shows the file was renamed, not copied.
    EXPECT_EQ(before.st_ino, after.st_ino);
    // A missing source returns the system's error text for that failure.
    EXPECT_EQ(MoveFileTo(dir / "gone", dir / "c"), "No such file or directory");
}

} // namespace
} // namespace quorvane
