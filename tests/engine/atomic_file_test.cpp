#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/AtomicFileWriter.h"
#include "testsupport/TempDir.h"

namespace quorvane {
namespace {

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// A program killed while it replaces a file (a crash, SIGKILL, power off) must leave the old
// file whole and no stray temporary file beside it: a configuration folder would otherwise
// collect one after every such crash.
TEST(AtomicFileWriter, AWriterKilledBeforeCommitLeavesTheOldFileAndNothingElse) {
    test::TTempDir dir;
    const std::string target = dir / "settings.ini";
    WriteFileAtomically(target, "old\n");

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TAtomicFileWriter writer(target);
        writer.Write(std::string(3 << 20, 'n')); // past the buffer: on disk already
        ::raise(SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(ReadWholeFile(target), "old\n");
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"settings.ini"});
}

TEST(AtomicFileWriter, CommitReplacesTheFileKeepingItsModeAndLeavesNothingBeside) {
    test::TTempDir dir;
    const std::string kept = dir / "kept";
    WriteFileAtomically(kept, "old");
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    const std::string fresh = dir / "fresh";

    for (const std::string& target : {kept, fresh}) {
        TAtomicFileWriter writer(target);
        writer.Write("new contents");
        writer.Overwrite(0, "NEW");
        writer.Commit();
        EXPECT_EQ(ReadWholeFile(target), "NEW contents") << target;
    }
    struct stat st {};
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    std::vector<std::string> names = NamesIn(dir.Path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"fresh", "kept"}));
}

} // namespace
} // namespace quorvane
