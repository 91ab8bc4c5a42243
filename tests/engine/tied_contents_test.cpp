#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "duplicates/Checksums.h"
#include "duplicates/Crc.h"
#include "duplicates/FileBlockReader.h"
#include "duplicates/TiedContents.h"
#include "testsupport/TempDir.h"

namespace quorvane {
namespace {

using test::TTempDir;
using TNames = std::set<std::string>;

// Random bytes, the same for the same seed.
std::string Bytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// `bytes` with one byte changed at `position`.
std::string ChangedAt(std::string bytes, std::size_t position) {
    bytes[position] = static_cast<char>(~bytes[position]);
    return bytes;
}

// `prefix` followed by 4 bytes chosen so that the whole has the CRC-32 `target`: run the
// register back from the target through 4 bytes, then take the bytes that lead there.
std::string WithCrc32(const std::string& prefix, uint32_t target) {
    const auto& table = Crc32Table();
    uint32_t reg = target ^ 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) {
        uint32_t index = 0;
        while (table[index] >> 24 != reg >> 24)
            ++index;
        reg = ((reg ^ table[index]) << 8) | index;
    }
    const uint32_t patch = reg ^ UpdateCrc32(prefix.data(), prefix.size(), 0xFFFFFFFFu);
    std::string bytes = prefix;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>(patch >> (8 * i));
    return bytes;
}

uint32_t Crc32Of(const std::string& bytes) {
    return ~UpdateCrc32(bytes.data(), bytes.size(), 0xFFFFFFFFu);
}

const std::string Big = Bytes(3 * HeadSize + 5, 1);
// Several blocks of the side-by-side reading.
const std::string Large = Bytes(6 << 20, 2);

class TiedContents : public ::testing::Test {
protected:
    TFile& Add(const std::string& name, const std::string& contents) {
        Dir.WriteFile(name, contents);
        return AddRecord(name, contents.size());
    }
    TFile& AddRecord(const std::string& name, std::size_t size) {
        Files.Add(new TFile(Dir.Path(), name, static_cast<int64_t>(size), 0));
        return *Files[Files.Count() - 1];
    }
    // Another name of the file `of` (link(2)); both records carry the link id.
    TFile& AddHardLink(const std::string& name, TFile& of, uint32_t linkId) {
        EXPECT_EQ(::link(of.FullName().c_str(), (Dir / name).c_str()), 0);
        of.LinkId = linkId;
        TFile& link = AddRecord(name, static_cast<std::size_t>(of.Size));
        link.LinkId = linkId;
        return link;
    }
    // Every file as one run.
    void Run(
        TCompareMode mode, const std::function<bool()>& stopped = [] { return false; }) {
        const TTiedRun run(Files.Items());
        GiveTiedFilesChecksums(std::span(&run, 1), mode, stopped);
    }
    // The groups that equal checksums make: sets of two names or more.
    std::set<TNames> Groups() const {
        std::vector<std::pair<TChecksum, std::string>> found;
        for (const TFile* file : Files.Items())
            if (file->Checksum.Known())
                found.emplace_back(file->Checksum, file->Name);
        std::set<TNames> groups;
        for (const auto& [checksum, name] : found) {
            TNames group;
            for (const auto& [other, otherName] : found)
                if (other == checksum)
                    group.insert(otherName);
            if (group.size() > 1)
                groups.insert(group);
        }
        return groups;
    }
    // What hashing every file gives: its groups, and each file's checksum.
    std::set<TNames> ReferenceGroups(TCompareMode mode) {
        std::map<std::string, TChecksum> saved;
        for (TFile* file : Files.Items()) {
            saved[file->Name] = file->Checksum;
            file->Checksum = FileCheckSum(file->FullName(), mode);
        }
        std::set<TNames> groups = Groups();
        for (TFile* file : Files.Items())
            file->Checksum = saved[file->Name];
        return groups;
    }
    // The groups are those of hashing every file, and every checksum given is the file's own.
    // Returns how many bytes the comparison read.
    uint64_t ExpectWhatHashingEveryFileGives(TCompareMode mode) {
        const std::set<TNames> expected = ReferenceGroups(mode);
        const uint64_t before = FileBytesReadSoFar();
        Run(mode);
        const uint64_t read = FileBytesReadSoFar() - before;
        EXPECT_EQ(Groups(), expected);
        for (const TFile* file : Files.Items()) {
            EXPECT_FALSE(file->Checksum.Empty()) << file->Name;
            if (file->Checksum.Known()) {
                EXPECT_EQ(file->Checksum.Text(), FileCheckSum(file->FullName(), mode).Text())
                    << file->Name;
            }
        }
        return read;
    }
    TNames Unmatched() const {
        TNames names;
        for (const TFile* file : Files.Items())
            if (file->Checksum.IsUnmatched())
                names.insert(file->Name);
        return names;
    }

    TTempDir Dir;
    TFilesList Files;
};

const TCompareMode AllModes[] = {cmCrc, cmMD4, cmMD5};

TEST_F(TiedContents, GroupsAreThoseOfHashingEveryFile) {
    const struct {
        const char* Label;
        std::map<std::string, std::string> Contents;
        TNames Unmatched;
    } cases[] = {
        {"first bytes differ", {{"a", Big}, {"b", ChangedAt(Big, 0)}}, {"a", "b"}},
        {"copies", {{"a", Big}, {"b", Big}, {"c", Big}}, {}},
        {"last byte differs",
         {{"a", Big},
          {"a2", Big},
          {"b", ChangedAt(Big, Big.size() - 1)},
          {"c", ChangedAt(Big, HeadSize)}},
         {"b", "c"}},
        {"one byte in the middle of a large file",
         {{"a", Large},
          {"a2", Large},
          {"b", ChangedAt(Large, Large.size() / 2)},
          {"b2", ChangedAt(Large, Large.size() / 2)},
          {"c", ChangedAt(Large, Large.size() / 2 + 1)}},
         {"c"}},
        {"a class split twice at different offsets",
         {{"a", Large},
          {"a2", Large},
          {"b", ChangedAt(Large, 100 << 10)},
          {"b2", ChangedAt(Large, 100 << 10)},
          {"c", ChangedAt(Large, 3 << 20)},
          {"c2", ChangedAt(Large, 3 << 20)},
          {"d", ChangedAt(Large, Large.size() - 1)}},
         {"d"}},
        {"another size with the same start", {{"a", Big}, {"b", Big + "x"}}, {"a", "b"}},
        {"small files are hashed whole",
         {{"a", "abc"},
          {"b", "abd"},
          {"b2", "abd"},
          {"c", Big.substr(0, HeadSize)},
          {"d", Big.substr(1, HeadSize)}},
         {}},
    };
    for (const TCompareMode mode : AllModes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Label) + ", mode " + std::to_string(mode));
            Files.Clear();
            for (const auto& [name, contents] : c.Contents)
                Add(name, contents);
            ExpectWhatHashingEveryFileGives(mode);
            EXPECT_EQ(Unmatched(), c.Unmatched);
        }
    }
}

// More files of one size and start than are compared at once: copies in different batches still
// form one group, and a file alone in its batch may match one of another.
TEST_F(TiedContents, ALargeClassIsComparedInBatchesWithTheSameGroups) {
    const std::string base = Bytes(2 * HeadSize, 3);
    for (int i = 0; i < 30; ++i)
        Add("same" + std::to_string(i), base);
    for (int i = 0; i < 20; ++i)
        Add("other" + std::to_string(i), ChangedAt(base, base.size() - 1));
    for (int i = 0; i < 20; ++i)
        Add("single" + std::to_string(i), ChangedAt(base, HeadSize + static_cast<std::size_t>(i)));
    ExpectWhatHashingEveryFileGives(cmMD5);
    EXPECT_EQ(Groups().size(), 2u);
}

TEST_F(TiedContents, EachFileIsReadOnceWhateverItsNames) {
    TFile& a = Add("a", Large);
    AddHardLink("a link", a, 1);
    Add("a copy", Large);
    TFile& b = Add("b", ChangedAt(Large, Large.size() - 1));
    AddHardLink("b link", b, 2);                  // no copy, but two names: a group of its own
    Add("c", ChangedAt(Large, Large.size() - 2)); // read to its end too

    // Four files, each with its start read first and then read whole once.
    EXPECT_EQ(ExpectWhatHashingEveryFileGives(cmMD5), 4 * (HeadSize + Large.size()));
    EXPECT_EQ(Groups(), (std::set<TNames>{{"a", "a link", "a copy"}, {"b", "b link"}}));
    EXPECT_EQ(Unmatched(), TNames{"c"});
}

TEST_F(TiedContents, SetApartFilesAreReadOnlyAtTheirStart) {
    for (unsigned seed = 10; seed < 14; ++seed)
        Add("file" + std::to_string(seed), Bytes(1 << 20, seed));
    const uint64_t before = FileBytesReadSoFar();
    Run(cmMD5);
    EXPECT_EQ(Unmatched().size(), 4u);
    EXPECT_EQ(FileBytesReadSoFar() - before, 4 * HeadSize);
}

// Different contents with one CRC-32 value: a group never rests on the value alone.
TEST_F(TiedContents, CrcCollisionsStayApart) {
    const std::string stem = Bytes(2 * HeadSize, 4);
    const std::string first = WithCrc32(stem, 0x5EED1234);
    const std::string second = WithCrc32(ChangedAt(stem, HeadSize + 7), 0x5EED1234);
    const std::string smallFirst = WithCrc32("small", 0x0BADF00D);
    const std::string smallSecond = WithCrc32("SMALL", 0x0BADF00D);
    ASSERT_EQ(Crc32Of(first), Crc32Of(second));
    ASSERT_NE(first, second);
    ASSERT_EQ(Crc32Of(smallFirst), Crc32Of(smallSecond));

    Add("x", first);
    Add("x2", first);
    Add("y", second);
    Add("y2", second);
    Run(cmCrc);
    EXPECT_EQ(Groups(), (std::set<TNames>{{"x", "x2"}, {"y", "y2"}}));
    EXPECT_EQ(Files[0]->Checksum.Text(), Files[2]->Checksum.Text()) << "the text is the CRC-32";

    Files.Clear();
    Add("s", smallFirst);
    Add("s2", smallFirst);
    Add("t", smallSecond);
    Add("t2", smallSecond);
    Run(cmCrc);
    EXPECT_EQ(Groups(), (std::set<TNames>{{"s", "s2"}, {"t", "t2"}}));

    // A known checksum is not read, but a new one equal to it is checked against its file.
    Files.Clear();
    TFile& known = Add("x", first);
    known.Checksum = FileCheckSum(known.FullName(), cmCrc);
    Add("x2", first);
    Add("y", second);
    Add("y2", second);
    Run(cmCrc);
    EXPECT_EQ(Groups(), (std::set<TNames>{{"x", "x2"}, {"y", "y2"}}));
}

TEST_F(TiedContents, AKnownChecksumStandsForItsFileWhichIsNotReadWhole) {
    TFile& known = Add("known", Large);
    known.Checksum = TChecksum::FromDigest({0x12}); // what an earlier comparison found
    TFile& copy = Add("copy", Large);
    TFile& other = Add("other", ChangedAt(Large, Large.size() - 1));
    const uint64_t before = FileBytesReadSoFar();
    Run(cmMD5);
    const uint64_t read = FileBytesReadSoFar() - before;
    EXPECT_EQ(known.Checksum, TChecksum::FromDigest({0x12}));
    // Each may hold what the known file holds: neither is set apart.
    EXPECT_EQ(copy.Checksum, FileCheckSum(copy.FullName(), cmMD5));
    EXPECT_EQ(other.Checksum, FileCheckSum(other.FullName(), cmMD5));
    EXPECT_EQ(read, 3 * HeadSize + 2 * Large.size());

    // Once every file has its checksum, nothing is read again.
    const uint64_t again = FileBytesReadSoFar();
    Run(cmMD5);
    EXPECT_EQ(FileBytesReadSoFar(), again);
}

TEST_F(TiedContents, FilesThatCannotBeReadOrChangedAreReadAlone) {
    for (const TCompareMode mode : AllModes) {
        SCOPED_TRACE(mode);
        Files.Clear();
        TFile& gone = Add("gone", Big);
        TFile& goneToo = Add("gone too", Big);
        TFile& cut = Add("cut", Big); // shorter now than it was found to be
        TFile& uncut = Add("uncut", Big);
        TFile& grown = Add("grown", Large);
        TFile& copy = Add("copy", Large);
        TFile& never = AddRecord("never there", Large.size()); // a path that cannot be opened
        std::filesystem::remove(gone.FullName());
        std::filesystem::remove(goneToo.FullName());
        std::filesystem::resize_file(cut.FullName(), HeadSize + 1);
        Dir.WriteFile("grown", Large + "more");

        Run(mode);
        EXPECT_TRUE(gone.Checksum.IsUnreadable());
        EXPECT_TRUE(goneToo.Checksum.IsUnreadable());
        EXPECT_TRUE(never.Checksum.IsUnreadable());
        // The same start, but no longer the same bytes: each is hashed as it is now.
        EXPECT_EQ(cut.Checksum, FileCheckSum(cut.FullName(), mode));
        EXPECT_EQ(uncut.Checksum, FileCheckSum(uncut.FullName(), mode));
        EXPECT_EQ(grown.Checksum, FileCheckSum(grown.FullName(), mode));
        EXPECT_EQ(copy.Checksum, FileCheckSum(copy.FullName(), mode));
        EXPECT_NE(grown.Checksum, copy.Checksum);
    }
}

TEST_F(TiedContents, ACancelReadsNothingMore) {
    Add("a", Big);
    Add("b", Big);
    const uint64_t before = FileBytesReadSoFar();
    Run(cmMD5, [] { return true; });
    EXPECT_EQ(FileBytesReadSoFar(), before);
    EXPECT_TRUE(Files[0]->Checksum.Empty());
    EXPECT_TRUE(Files[1]->Checksum.Empty());
}

// A stop in the middle of large files ends the reading within a block; files whose comparison
// did not end keep what they had, and no file is left with a checksum that is not its own.
TEST_F(TiedContents, AStopMidwayLeavesNoWrongChecksum) {
    const std::string small = WithCrc32("tiny", 1);
    for (const TCompareMode mode : AllModes) {
        SCOPED_TRACE(mode);
        Files.Clear();
        Add("a", Large);
        Add("a2", Large);
        Add("b", ChangedAt(Large, Large.size() - 1));
        Add("b2", ChangedAt(Large, Large.size() - 1));
        Add("s", small);
        Add("s2", small);
        const uint64_t before = FileBytesReadSoFar();
        const auto stopped = [&] { return FileBytesReadSoFar() - before > (2u << 20); };
        Run(mode, stopped);
        EXPECT_LT(FileBytesReadSoFar() - before, 8u << 20) << "not every file read to its end";
        for (const TFile* file : Files.Items()) {
            if (file->Checksum.Known())
                EXPECT_EQ(file->Checksum, FileCheckSum(file->FullName(), mode)) << file->Name;
            else
                EXPECT_TRUE(file->Checksum.Empty()) << file->Name;
        }
    }
}

} // namespace
} // namespace quorvane
