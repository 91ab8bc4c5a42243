/*
 * Runs the search worker end to end against real folders built in a temporary directory. Each test
 * fills the folder, sets fields of the fixture's SearchCriteria, and calls Search, which goes
 * through RunSearch: it starts a worker and runs a main-thread queue until the end handler fires.
 * Search then turns the TFilesList into names relative to the temporary folder, so cases compare
 * plain lists. TProgressRecorder keeps the folders reported through Status and the last value from
 * Count, which the walk-order and termination tests check. Helpers build and remove a folder chain
 * too deep for any path, using descriptors only.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/DateTime.h"
#include "platform/MainThreadQueue.h"
#include "search/SearchCriteria.h"
#include "search/SearchThd.h"
#include "testsupport/TempDir.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using test::TTempDir;
using TNames = std::vector<std::string>;

// Keeps everything the worker reports. Called on the worker's thread.
class TProgressRecorder final : public IProgress {
public:
    // The worker thread appends here while the test thread may read through Folders, so the list
    // is guarded. The hook runs after the lock is released, so it may read the recorder back
    // without blocking on the same mutex.
    void Status(std::string_view text) override {
        {
            std::lock_guard lock(FMutex);
            FFolders.emplace_back(text);
        }
        if (OnStatus)
            OnStatus(text);
    }
    // Only the latest count is needed, so an atomic replaces the lock. The hook lets a test react
    // to one exact count on the worker's thread.
    void Count(uint64_t count) override {
        FLastCount = count;
        if (OnCount)
            OnCount(count);
    }
    // Returns a copy taken under the lock, so the caller can iterate while the worker keeps
    // appending.
    TNames Folders() const {
        std::lock_guard lock(FMutex);
        return FFolders;
    }
    uint64_t LastCount() const { return FLastCount; }

    // Both hooks are read on the worker thread without a lock, so tests assign them in the
    // beforeStart callback, before Start.
    std::function<void(std::string_view)> OnStatus;
    std::function<void(uint64_t)> OnCount;

private:
    // Mutable so the const Folders can still lock it.
    mutable std::mutex FMutex;
    TNames FFolders;
    std::atomic<uint64_t> FLastCount{0};
};

// Runs a real search worker the way the pipeline does and waits for its end handler.
void RunSearch(const SearchCriteria& criteria, TFilesList& files, IProgress* progress = nullptr,
               const std::function<void(TSearchThread&)>& beforeStart = {}) {
    // RunUntil runs the queue's work on this thread until the end handler has set ended. The
    // handler captures a local by reference, which stays valid because this function does not
    // return before then.
    TSimpleQueue mainThread;
    bool ended = false;
    auto* thread = new TSearchThread(mainThread, progress); // frees itself
    thread->SetOnTerminate([&ended](TThread&) { ended = true; });
    thread->SetSearch(files, criteria);
    // Runs after SetSearch and before Start, so a test can attach an unread-folder list, install
    // hooks or request termination before any folder is read.
    if (beforeStart)
        beforeStart(*thread);
    thread->Start();
    mainThread.RunUntil([&ended] { return ended; });
}

// Casting each byte to unsigned char keeps bytes above 127 out of the negative range that tolower
// does not accept.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Sorts a copy. Used wherever the expected order would otherwise depend on the file system's
// listing order.
TNames Sorted(TNames names) {
    std::sort(names.begin(), names.end());
    return names;
}

class SearchThreadTest : public ::testing::Test {
protected:
    // Dir.Path() ends with "/" (the date test pops it off), so by default every search starts at
    // the temporary folder itself.
    SearchThreadTest() { Criteria.IncludeFolders = {Dir.Path()}; }

    // The full names found, relative to the temporary folder, in list order.
    TNames Search(IProgress* progress = nullptr,
                  const std::function<void(TSearchThread&)>& beforeStart = {}) {
        // Clears the list first, so a second Search in one test does not add to the first one's
        // records. The link-numbering test calls RunSearch directly when it wants that
        // accumulation.
        Files.Clear();
        RunSearch(Criteria, Files, progress, beforeStart);
        TNames names;
        for (const TFile* file : Files.Items())
            names.push_back(Relative(file->FullName()));
        return names;
    }
    // rfind at position 0 tests only for a prefix. With Dir.Path() "/tmp/q/", the name
    // "/tmp/q/sub/e.txt" becomes "sub/e.txt", while a name outside the folder comes back whole.
    std::string Relative(const std::string& fullName) const {
        return fullName.rfind(Dir.Path(), 0) == 0 ? fullName.substr(Dir.Path().size()) : fullName;
    }

    TTempDir Dir;
    SearchCriteria Criteria;
    TFilesList Files;
};

TEST_F(SearchThreadTest, TestsExcludeMasksBeforeIncludeMasks) {
    for (const char* name : {"x.tmp", "a.txt", "b.TXT", "c.doc", "README"})
        Dir.WriteFile(name);
    struct TCase {
        TNames Include, Exclude, Expected;
    };
    // "*.*" takes README although it has no dot, while "*" takes only README, so these masks do
    // not follow plain glob rules. "*.txt" takes b.TXT and "*.TMP" drops x.tmp, so masks ignore
    // case on both sides. "A*" removes a.txt even though "*.txt" includes it, because exclusion
    // wins.
    const std::vector<TCase> cases = {
        {{"*.*"}, {"*.TMP"}, {"README", "a.txt", "b.TXT", "c.doc"}},
        {{"*.txt"}, {}, {"a.txt", "b.TXT"}},
        {{"*.txt", "*.doc"}, {"A*"}, {"b.TXT", "c.doc"}},
        {{"*"}, {}, {"README"}},
        {{"*.tmp"}, {"*.TMP"}, {}},
        {{}, {}, {}}, // no include mask takes no file
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Include) + " without " +
                     ::testing::PrintToString(c.Exclude));
        Criteria.IncludeFiles = c.Include;
        Criteria.ExcludeFiles = c.Exclude;
        // Compared sorted, since listing order varies between file systems.
        EXPECT_EQ(Sorted(Search()), Sorted(c.Expected));
    }
}

TEST_F(SearchThreadTest, TakesHiddenFilesAndFoldersOnlyWhenAsked) {
    for (const char* name :
         {"a.txt", ".h.txt", ".hid/b.txt", ".hid/.c.txt", "sub/.d.txt", "sub/e.txt"})
        Dir.WriteFile(name);
    struct TCase {
        bool SysFolders, SysFiles;
        TNames Expected;
    };
    // SysFolders lets the walk enter .hid and SysFiles admits dot-named files. The two are
    // independent: .hid/.c.txt appears only when both are set.
    const std::vector<TCase> cases = {
        {false, false, {"a.txt", "sub/e.txt"}},
        {false, true, {".h.txt", "a.txt", "sub/.d.txt", "sub/e.txt"}},
        {true, false, {".hid/b.txt", "a.txt", "sub/e.txt"}},
        {true, true, {".h.txt", ".hid/.c.txt", ".hid/b.txt", "a.txt", "sub/.d.txt", "sub/e.txt"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "folders " << c.SysFolders << ", files " << c.SysFiles);
        Criteria.IncludeSysFolders = c.SysFolders;
        Criteria.IncludeSysFiles = c.SysFiles;
        EXPECT_EQ(Sorted(Search()), c.Expected);
    }

    // An include folder is walked even when it is hidden itself.
    Criteria.IncludeSysFolders = Criteria.IncludeSysFiles = false;
    Criteria.IncludeFolders = {Dir / ".hid"};
    EXPECT_EQ(Search(), TNames{".hid/b.txt"});
}

TEST_F(SearchThreadTest, TakesZeroByteFilesOnlyWhenAskedButLargeFilesAlways) {
    Dir.WriteFile("empty.txt", "");
    // Each file is made empty and then extended with truncate, so no data is written. 4294967296
    // is 2^32 and 3221225472 lies between 2^31 and 2^32, so a size kept in 32 bits, signed or
    // unsigned, would fail the check below.
    const std::pair<const char*, int64_t> sparse[] = {{"four.bin", 4294967296LL},
                                                      {"three.bin", 3221225472LL}};
    for (const auto& [name, size] : sparse)
        ASSERT_EQ(::truncate(Dir.WriteFile(name, "").c_str(), size), 0);

    // empty.txt is left out while ShowZeroBytes is false, whatever the other sizes.
    EXPECT_EQ(Sorted(Search()), (TNames{"four.bin", "three.bin"}));
    for (const TFile* file : Files.Items())
        EXPECT_EQ(file->Size, file->Name == "four.bin" ? 4294967296LL : 3221225472LL);

    Criteria.ShowZeroBytes = true;
    EXPECT_EQ(Sorted(Search()), (TNames{"empty.txt", "four.bin", "three.bin"}));
}

TEST_F(SearchThreadTest, SkipsExcludedFoldersMatchedWholeWithoutCase) {
    for (const char* name :
         {"Data/r.txt", "Data/Old/o.txt", "Data/Old/deep/p.txt", "Data/Older/q.txt"})
        Dir.WriteFile(name);
    // The same folder in lower case must exclude it too, so folder names match without case.
    const std::string lowerCase = Lower(Dir / "Data/Old/");
    struct TCase {
        std::string Excluded;
        TNames Expected;
    };
    const TNames all = {"Data/Old/deep/p.txt", "Data/Old/o.txt", "Data/Older/q.txt", "Data/r.txt"};
    const std::vector<TCase> cases = {
        {Dir / "Data/Old/", {"Data/Older/q.txt", "Data/r.txt"}},
        {lowerCase, {"Data/Older/q.txt", "Data/r.txt"}},
        {Dir / "Data/Old", all}, // without the trailing "/" it matches no folder
        {Dir / "Data/Old/deep/", {"Data/Old/o.txt", "Data/Older/q.txt", "Data/r.txt"}},
        {Dir.Path(), {}}, // an include folder that is also excluded yields nothing
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Excluded);
        Criteria.ExcludeFolders = {c.Excluded};
        TProgressRecorder progress;
        EXPECT_EQ(Sorted(Search(&progress)), c.Expected);
        // Checked only for names ending in "/", because a name without it, such as .../Data/Old,
        // would also be a prefix of Data/Older/, which is entered.
        if (c.Excluded.back() == '/') { // the excluded folder and those below it were not entered
            for (const std::string& folder : progress.Folders())
                EXPECT_FALSE(Lower(folder).starts_with(Lower(c.Excluded))) << folder;
        }
    }
}

TEST_F(SearchThreadTest, NeverFollowsLinksNorTakesAnythingButRegularFiles) {
    Dir.WriteFile("real.txt");
    Dir.WriteFile("folder/inner.txt");
    // Link targets are relative, so each resolves from the link's own folder.
    ASSERT_EQ(::symlink("real.txt", (Dir / "link-to-file.txt").c_str()), 0);
    ASSERT_EQ(::symlink("folder", (Dir / "link-to-folder").c_str()), 0);
    // The link points at its own folder, so following it would recurse without end.
    ASSERT_EQ(::symlink(".", (Dir / "folder/loop").c_str()), 0);
    ASSERT_EQ(::symlink("gone.txt", (Dir / "dangling.txt").c_str()), 0);
    ASSERT_EQ(::mkfifo((Dir / "pipe.txt").c_str(), 0600), 0); // opening it would block
    // bind creates a socket file in the folder. The path must fit in sun_path with room for the
    // terminating zero, which the zero-initialised address supplies.
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Dir / "socket.txt";
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(sock); // the socket stays in the folder
    // With hidden and empty files all allowed, the links, pipe and socket can be left out only
    // because of their type.
    Criteria.IncludeSysFiles = Criteria.IncludeSysFolders = Criteria.ShowZeroBytes = true;

    EXPECT_EQ(Sorted(Search()), (TNames{"folder/inner.txt", "real.txt"}));

    // A link named as an include folder is the user's choice and is followed.
    Criteria.IncludeFolders = {Dir / "link-to-folder"};
    // The expected name keeps the link's name, so paths are built from the include name as given,
    // not from where the link resolves.
    EXPECT_EQ(Search(), TNames{"link-to-folder/inner.txt"});
}

TEST_F(SearchThreadTest, WalksEveryFolderOnceWhenIncludeFoldersRepeatOrNest) {
    for (const char* name : {"a.txt", "sub/b.txt", "sub/deeper/c.txt"})
        Dir.WriteFile(name);
    struct TCase {
        TNames Include, Expected;
    };
    const TNames all = {"a.txt", "sub/b.txt", "sub/deeper/c.txt"};
    // Nested, repeated and trailing-slash forms of one folder must not yield any file twice. The
    // last case also passes a missing folder, an empty name and a file as include folders, none of
    // which adds anything.
    const std::vector<TCase> cases = {
        {{Dir.Path(), Dir / "sub"}, all},
        {{Dir / "sub/", Dir.Path()}, all},
        {{Dir.Path(), Dir.Path()}, all},
        {{Dir / "sub/deeper", Dir / "sub", Dir / "sub/"}, {"sub/b.txt", "sub/deeper/c.txt"}},
        {{Dir / "missing", "", Dir / "sub/b.txt", Dir / "sub"}, {"sub/b.txt", "sub/deeper/c.txt"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Include));
        Criteria.IncludeFolders = c.Include;
        // Sorting hides order but not duplicates, so a folder walked twice would show as a longer
        // list.
        EXPECT_EQ(Sorted(Search()), c.Expected);
    }
}

// The walk as its recursive definition: what the worker must produce, folder by folder.
void ReferenceWalk(const std::string& folder, TNames& folders, TNames& files) {
    folders.push_back(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const fs::file_status status = entry.symlink_status();
        if (fs::is_directory(status))
            ReferenceWalk(entry.path().string() + "/", folders, files);
        else if (fs::is_regular_file(status))
            files.push_back(entry.path().string());
    }
}

TEST_F(SearchThreadTest, WalksDepthFirstInListingOrderAndReportsEachFolderEntered) {
    for (const char* name : {"f1", "f2", "f3", "A/a1", "A/a2", "A/A1/a11", "A/A1/a12", "B/b1",
                             "B/B2/b21", "B/B2/B3/b31", "C/c1"})
        Dir.WriteFile(name);
    // An empty folder must still be reported as entered.
    Dir.MakeFolder("B/B1");
    TNames expectedFolders, expectedFiles;
    ReferenceWalk(Dir.Path(), expectedFolders, expectedFiles);

    TProgressRecorder progress;
    Search(&progress);
    TNames found;
    for (const TFile* file : Files.Items())
        found.push_back(file->FullName());
    EXPECT_EQ(found, expectedFiles);
    EXPECT_EQ(progress.Folders(), expectedFolders);
    // The last count reported equals the number of files found.
    EXPECT_EQ(progress.LastCount(), expectedFiles.size());
}

TEST_F(SearchThreadTest, RecordsFolderNameSizeAndLocalDateOfEachFile) {
    // The content of 1234 bytes fixes the expected Size.
    const std::string notes = Dir.WriteFile("notes.txt", std::string(1234, 'n'));
    const std::string odd = Dir.WriteFile("sub/\xFF\xFEodd.bin", "raw"); // not valid UTF-8
    const int64_t written = 1173954031; // 2007-03-15 10:20:31 UTC, an odd second
    // Sets access and modification time to the same whole second.
    const timespec times[2] = {{written, 0}, {written, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, notes.c_str(), times, 0), 0);
    std::string include = Dir.Path();
    include.pop_back(); // the walk adds the trailing "/"
    Criteria.IncludeFolders = {include};

    ASSERT_EQ(Sorted(Search()), (TNames{"notes.txt", "sub/\xFF\xFEodd.bin"}));
    // The listing decides which record comes first, so the index is picked by name.
    const TFile& first = *Files[Files[0]->Name == "notes.txt" ? 0 : 1];
    EXPECT_EQ(first.Path(), Dir.Path());
    EXPECT_EQ(first.Name, "notes.txt");
    EXPECT_EQ(first.Size, 1234);
    // The date is the modification time shifted by the current UTC offset.
    EXPECT_EQ(first.Date, FileTimeToDateTime(written, CurrentUtcOffsetSeconds()));
    const TFile& second = *Files[Files[0]->Name == "notes.txt" ? 1 : 0];
    // Path keeps the trailing "/" of its folder, and FullName gives the stored bytes back
    // unchanged.
    EXPECT_EQ(second.Path(), Dir / "sub/");
    EXPECT_EQ(second.FullName(), odd);
}

// Names found of one file share an id; copies, single names and a file whose other name lies
// outside the search have none.
TEST_F(SearchThreadTest, GivesTheNamesOfOneFileOneLinkId) {
    const std::string original = Dir.WriteFile("a/original", "same");
    Dir.WriteFile("a/copy", "same");
    Dir.MakeFolder("b");
    ASSERT_EQ(::link(original.c_str(), (Dir / "b/link").c_str()), 0);
    ASSERT_EQ(::link(original.c_str(), (Dir / "link-at-top").c_str()), 0);
    const std::string other = Dir.WriteFile("b/other", "same");
    ASSERT_EQ(::link(other.c_str(), (Dir / "a/other-link").c_str()), 0);
    // lone gets a second name in a folder outside the search, so only one of its names is found
    // and it must still get id 0.
    TTempDir outside;
    const std::string lone = Dir.WriteFile("lone", "same");
    ASSERT_EQ(::link(lone.c_str(), (outside / "lone").c_str()), 0);

    Search();
    std::map<std::string, uint32_t> ids;
    for (const TFile* file : Files.Items())
        ids[Relative(file->FullName())] = file->LinkId;
    // Seven names: original, copy, other-link, both links to original, other and lone.
    ASSERT_EQ(ids.size(), 7u);
    EXPECT_NE(ids["a/original"], 0u);
    EXPECT_EQ(ids["b/link"], ids["a/original"]);
    EXPECT_EQ(ids["link-at-top"], ids["a/original"]);
    EXPECT_NE(ids["b/other"], 0u);
    EXPECT_EQ(ids["a/other-link"], ids["b/other"]);
    EXPECT_NE(ids["b/other"], ids["a/original"]);
    EXPECT_EQ(ids["a/copy"], 0u);
    EXPECT_EQ(ids["lone"], 0u);
}

// A search that adds to a list holding records numbers after them: an id never joins names of
// different files, and the names it found itself share theirs.
TEST_F(SearchThreadTest, NumbersLinksAfterTheIdsAListHoldsAlready) {
    const std::string original = Dir.WriteFile("original");
    ASSERT_EQ(::link(original.c_str(), (Dir / "link").c_str()), 0);
    Search();
    ASSERT_EQ(Files.Count(), 2u);
    const uint32_t first = Files[0]->LinkId;
    ASSERT_NE(first, 0u);
    // RunSearch is called directly rather than Search, so the two earlier records stay and the
    // same two names are appended again.
    RunSearch(Criteria, Files);
    ASSERT_EQ(Files.Count(), 4u);
    // The re-found names are the same file, yet they get a new shared id, so ids from one search
    // never merge with those already in the list.
    EXPECT_EQ(Files[1]->LinkId, first);
    EXPECT_NE(Files[2]->LinkId, first);
    EXPECT_NE(Files[2]->LinkId, 0u);
    EXPECT_EQ(Files[3]->LinkId, Files[2]->LinkId);
}

TEST_F(SearchThreadTest, PassesOverAndCollectsTheFoldersItCannotRead) {
    for (const char* name : {"open/a.txt", "locked/secret.txt", "open2/b.txt", "listonly/c.txt",
                             "listonly/inner/d.txt", "root/e.txt"})
        Dir.WriteFile(name);
    // The temporary folder itself stays readable, so only the chosen subfolders fail.
    ASSERT_EQ(::chmod(Dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((Dir / "locked").c_str(), 0), 0);
    ASSERT_EQ(::chmod((Dir / "listonly").c_str(), 0444), 0); // listed, but entries not looked at
    ASSERT_EQ(::chmod((Dir / "root").c_str(), 0), 0);
    // root is an unreadable include folder and missing does not exist, so failures at the top are
    // collected the same way as those found on the way down.
    Criteria.IncludeFolders = {Dir.Path(), Dir / "root", Dir / "missing"};

    // Permission bits do not stop a privileged process, so the checks run inside
    // test::RunAsUnprivileged. Their outcome comes back as the status checked below.
    const int status = test::RunAsUnprivileged([this] {
        TProgressRecorder progress;
        TUnreadFolders unread;
        const TNames found =
            Sorted(Search(&progress, [&](TSearchThread& t) { t.SetUnreadFolders(unread); }));
        const TNames folders = progress.Folders();
        TNames unreadTexts;
        for (const TUnreadFolder& folder : unread)
            unreadTexts.push_back(Relative(folder.Path) + " " + folder.Reason);
        // Each unread path ends with "/", even missing, which was given without one, followed by
        // the system's error text.
        const TNames expected = {"listonly/ Permission denied", "locked/ Permission denied",
                                 "missing/ No such file or directory", "root/ Permission denied"};
        // Prints what was collected, so a mismatch shows up in the test output.
        if (Sorted(unreadTexts) != expected) {
            for (const std::string& text : unreadTexts)
                std::fprintf(stderr, "unread: %s\n", text.c_str());
            return false;
        }
        // Not listed, but its path was still shown.
        return found == TNames{"open/a.txt", "open2/b.txt"} &&
               std::find(folders.begin(), folders.end(), Dir / "locked/") != folders.end();
    });
    EXPECT_EQ(status, 0);
}

TEST_F(SearchThreadTest, StopsWithinOneEntryOfATerminateRequest) {
    for (int i = 0; i < 20; ++i) {
        Dir.WriteFile("one/file" + std::to_string(i));
        Dir.WriteFile("two/file" + std::to_string(i));
    }
    TTempDir second;
    second.WriteFile("more.txt");
    // A second include folder with one file shows whether the walk stopped or only left the
    // current folder.
    Criteria.IncludeFolders = {Dir.Path(), second.Path()};

    // Asked while the third file is being appended: that entry is finished, no other is read.
    TProgressRecorder atCount;
    TNames found = Search(&atCount, [&atCount](TSearchThread& thread) {
        // The hook runs on the worker thread inside Count, so Terminate arrives while the third
        // file is being appended.
        atCount.OnCount = [&thread](uint64_t count) {
            if (count == 3)
                thread.Terminate();
        };
    });
    EXPECT_EQ(found.size(), 3u);
    // one/ or two/, whichever is listed first. The second include folder is never reached.
    EXPECT_EQ(atCount.Folders().size(), 2u); // the include folder and the first subfolder

    // Asked when a folder is entered: it is not listed, and nothing else is walked.
    TProgressRecorder atFolder;
    uint64_t foundWhenAsked = 0;
    Search(&atFolder, [&](TSearchThread& thread) {
        atFolder.OnStatus = [&](std::string_view folder) {
            // two/ is reached either first or after one/, so the count when asked is zero or
            // twenty.
            if (folder == Dir / "two/") {
                foundWhenAsked = atFolder.LastCount();
                thread.Terminate();
            }
        };
    });
    // No file was added after the request, so the list holds exactly what was counted at that
    // moment.
    EXPECT_EQ(Files.Count(), foundWhenAsked);
    EXPECT_EQ(atFolder.Folders().back(), Dir / "two/");

    // Asked before the start: nothing at all.
    TProgressRecorder before;
    // Terminate before Start: no folder is reported and nothing is found.
    EXPECT_TRUE(Search(&before, [](TSearchThread& thread) { thread.Terminate(); }).empty());
    EXPECT_TRUE(before.Folders().empty());
}

// Makes a chain of `depth` folders named "d" below `root`, with a file in every
// `fileEvery`-th level, using descriptors only (the paths are far beyond PATH_MAX). Returns
// the files' full names in the order a depth-first walk in listing order meets them.
TNames MakeDeepChain(const std::string& root, int depth, int fileEvery) {
    // Writes one byte, so the files are not dropped as empty while ShowZeroBytes is off.
    const auto makeFile = [](int folder, const std::string& name) {
        const int file = ::openat(folder, name.c_str(), O_CREAT | O_WRONLY, 0644);
        if (file < 0 || ::write(file, "x", 1) != 1)
            throw std::runtime_error("cannot write " + name);
        ::close(file);
    };
    TNames onTheWayDown, onTheWayUp;
    std::string path = root;
    // All later work goes through descriptors relative to this one, so no call ever takes the long
    // path.
    int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    // Runs depth + 1 levels, and only the first depth of them get a subfolder. With fileEvery 250,
    // level 0 makes its file before "d", level 250 after it, and level 500 before it again.
    for (int level = 0; level <= depth; ++level) {
        // File systems list in creation order, in reverse or by hash: half of the files are
        // made before their level's subfolder, so that some are listed after it.
        const std::string name = "f" + std::to_string(level);
        const bool hasFile = level % fileEvery == 0;
        if (hasFile && level % (2 * fileEvery) == 0)
            makeFile(folder, name);
        if (level < depth && ::mkdirat(folder, "d", 0755) != 0)
            throw std::runtime_error("mkdirat failed at level " + std::to_string(level));
        if (hasFile && level % (2 * fileEvery) != 0)
            makeFile(folder, name);
        if (hasFile) {
            // Whether the listing gives the file before the subfolder decides its place.
            bool fileFirst = true;
            // closedir closes the descriptor it was given, so a duplicate is listed and the
            // original stays open for openat.
            DIR* listing = ::fdopendir(::dup(folder));
            // Stops at whichever of "d" or the file's name the listing gives first.
            while (const dirent* entry = ::readdir(listing)) {
                if (std::string_view(entry->d_name) == "d") {
                    fileFirst = false;
                    break;
                }
                if (name == entry->d_name)
                    break;
            }
            ::closedir(listing);
            (fileFirst ? onTheWayDown : onTheWayUp).push_back(path + name);
        }
        if (level < depth) {
            const int child = ::openat(folder, "d", O_RDONLY | O_DIRECTORY);
            ::close(folder);
            folder = child;
            path += "d/";
        }
    }
    ::close(folder);
    // The deepest of the later files is met first on the way back up, so they are appended in
    // reverse.
    onTheWayDown.insert(onTheWayDown.end(), onTheWayUp.rbegin(), onTheWayUp.rend());
    return onTheWayDown;
}

// Removes such a chain without paths: down through descriptors, then up through "..".
void RemoveDeepChain(const std::string& root) {
    int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    int depth = 0;
    // Counts the levels on the way down, so the climb knows when it is back at the root.
    for (int child; (child = ::openat(folder, "d", O_RDONLY | O_DIRECTORY)) >= 0; ++depth) {
        ::close(folder);
        folder = child;
    }
    for (; folder >= 0; --depth) {
        DIR* listing = ::fdopendir(::dup(folder));
        while (const dirent* entry = ::readdir(listing))
            if (entry->d_name[0] == 'f')
                ::unlinkat(folder, entry->d_name, 0);
        ::closedir(listing);
        // The root itself is not removed here; the caller owns it.
        if (depth == 0)
            break;
        // The parent is opened through ".." before the child is closed, then the now-empty "d" is
        // removed from it.
        const int parent = ::openat(folder, "..", O_RDONLY | O_DIRECTORY);
        ::close(folder);
        ::unlinkat(parent, "d", AT_REMOVEDIR);
        folder = parent;
    }
    ::close(folder);
}

TEST_F(SearchThreadTest, WalksATreeTwentyThousandFoldersDeepInDepthFirstOrder) {
    constexpr int kDepth = 20000;
    // The chain lives in memory where it can: removing 20,000 folders from a disk takes far
    // longer than walking them.
    struct TChainRoot {
        std::string Path, Own;
        ~TChainRoot() {
            RemoveDeepChain(Path);
            if (!Own.empty())
                ::rmdir(Own.c_str());
        }
    } root{Dir.Path(), {}};
    std::string pattern = "/dev/shm/quorvane-deep-XXXXXX";
    // When /dev/shm is available the chain is made there; otherwise it stays in Dir.
    if (::mkdtemp(pattern.data())) {
        root.Own = pattern;
        root.Path = pattern + "/";
    }
    // Every 250th level of 20,000 has a file, which gives 81 files at levels 0, 250, ..., 20,000.
    const TNames expected = MakeDeepChain(root.Path, kDepth, 250);
    Criteria.IncludeFolders = {root.Path};

    TNames found;
    Search();
    for (const TFile* file : Files.Items())
        found.push_back(file->FullName());
    EXPECT_EQ(found, expected);
    std::size_t longest = 0;
    for (const TFile* file : Files.Items())
        longest = std::max(longest, file->Path().size());
    // Each level adds "d/", so the deepest folder path has about 40,000 characters, far beyond
    // PATH_MAX.
    EXPECT_GT(longest, static_cast<std::size_t>(PATH_MAX));
}

TEST_F(SearchThreadTest, NeverEntersVirtualFileSystems) {
    Criteria.IncludeSysFiles = Criteria.IncludeSysFolders = Criteria.ShowZeroBytes = true;
    // Checked only where both are present.
    if (fs::exists("/proc/self/status") && fs::exists("/sys/kernel")) {
        Criteria.IncludeFolders = {"/proc/", "/sys/"};
        TProgressRecorder progress;
        EXPECT_TRUE(Search(&progress).empty());
        EXPECT_TRUE(progress.Folders().empty());
    }

    // A proc mounted below an ordinary folder is passed over on the way down.
    Dir.WriteFile("plain.txt");
    const std::string mountPoint = Dir.MakeFolder("proc");
    // Mounting needs privileges, so the rest is skipped where it fails.
    if (::mount("proc", mountPoint.c_str(), "proc", 0, nullptr) != 0)
        GTEST_SKIP() << "cannot mount proc here";
    struct TUnmount {
        std::string Point;
        // MNT_DETACH unmounts even if the mount is still in use, and the destructor runs even when
        // an expectation fails.
        ~TUnmount() { ::umount2(Point.c_str(), MNT_DETACH); }
    } unmount{mountPoint};
    Criteria.IncludeFolders = {Dir.Path()};
    // Only plain.txt is found, although hidden and empty files are allowed, so the mounted proc
    // folder is not entered.
    EXPECT_EQ(Search(), TNames{"plain.txt"});
}

TEST(SearchThread, RefusesAnOverlongMaskBeforeStarting) {
    TSimpleQueue mainThread;
    TSearchThread thread(mainThread); // never started, so the caller still owns it
    // Only the second mask is too long, yet the call still throws.
    const std::vector<std::string> masks = {"*.txt", std::string(256, 'a')};
    EXPECT_THROW(thread.SetIncludeFiles(masks), std::invalid_argument);
    EXPECT_THROW(thread.SetExcludeFiles(masks), std::invalid_argument);
}

TEST(SearchCriteria, StartsWithEveryFixedDriveAndAllFiles) {
    const SearchCriteria criteria = SearchCriteria::Initial();
    ASSERT_FALSE(criteria.IncludeFolders.empty());
    // Every default folder ends with "/", the form the walk reports folders in.
    for (const std::string& folder : criteria.IncludeFolders)
        EXPECT_EQ(folder.back(), '/') << folder;
    EXPECT_TRUE(criteria.ExcludeFolders.empty());
    EXPECT_EQ(criteria.IncludeFiles, TNames{"*.*"});
    EXPECT_TRUE(criteria.ExcludeFiles.empty());
    EXPECT_FALSE(criteria.IncludeSysFolders || criteria.IncludeSysFiles || criteria.ShowZeroBytes);
    EXPECT_EQ(criteria.CompareMode, cmNone);
    EXPECT_EQ(criteria.GroupOrder, goNameSize);
}

} // namespace
} // namespace quorvane
