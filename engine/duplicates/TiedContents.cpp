// Content comparison of tied files in three passes.
// First every file's start is read (small files whole, which gives their checksums); names of one
// file (hard links) count as one file, read once. Files that share size and start with another
// file of their run form a class, and the others are marked unmatched.
// Then the files of each class are read side by side, block by block, from their start: a class
// splits where their bytes differ, and a file left alone in its class is read no further. Each
// class hashes the blocks of one of its files as they come, and a class split off goes on from a
// copy of that digest (all bytes before the split are the same), so every file is read once and
// every different contents hashed once. Classes are compared on several threads at once. Each set
// of files found the same takes the checksum of its contents as soon as it is known (a stop takes
// it back from runs not finished).
// Last, under CRC-32 two different contents of one run can still share a value: they get
// different variants. Then the other names of each file read take its checksum.
// What is kept per file is a few flat arrays, no list per class or set: tie runs can hold most
// files of a search, and small lists each cost a heap block.

#include "duplicates/TiedContents.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "duplicates/Checksums.h"
#include "duplicates/ContentDigest.h"
#include "duplicates/Crc.h"
#include "duplicates/FileBlockReader.h"
#include "duplicates/HashFiles.h"

namespace quorvane {
namespace {

// Side by side, the first block is small (most files that differ do so early), later ones grow
// so that system calls cost little next to the hashing.
constexpr std::size_t FirstBlockSize = 64 * 1024;
constexpr std::size_t LargestBlockSize = 1024 * 1024;
// What one class's comparison may hold: its files' buffers, and its files open at once. A larger
// class is compared in batches (each of which hashes its own contents).
constexpr std::size_t BufferBudget = 2 * 1024 * 1024;
constexpr std::size_t MostFilesOpen = 32;

bool LacksChecksum(const TFile* file) {
    return !file->Checksum.Known();
}

constexpr uint32_t NoSet = std::numeric_limits<uint32_t>::max();

// A file of a run that needs reading (one of its names when it has several), with the CRC-32 of
// its first HeadSize bytes once read. There is one per file of every run, so it is kept small and
// holds what the comparison finds instead of lists of its own.
struct TMember {
    TFile* File = nullptr;
    uint32_t Head = 0;
    uint32_t Names = 1; // how many names of the run are this file
    // Files found to hold the same bytes form a set, which holds a place of its comparison's range
    // of compared members. Sets of one comparison are known to differ from each other.
    uint32_t Set = NoSet;
    bool HeadRead = false;    // Head holds the CRC-32 of the start
    bool HeadKnown = false;   // given by the caller, not read
    bool Fresh = false;       // lacked a checksum when the comparison began
    bool HashedAlone = false; // could not be compared; its checksum is its own file's
};

// A contents with a CRC-32 value, to be told apart from others with the same value.
struct TCrcValue {
    TChecksum Crc; // without its variant
    TChecksum* Checksum;
    const TFile* File;
    std::size_t Comparison;
    bool Trusted; // a known checksum stands for its file
};

// One batch of a class to read side by side: its members are a range of the compared members.
struct TComparison {
    uint32_t Begin = 0, End = 0;
    // Every file must end with a checksum, even one left alone: a file outside the batch (known,
    // in another batch, or one that could not be read) may still hold the same bytes.
    bool MustHash = false;
};

// Reads one batch side by side, splitting it into classes as the bytes differ.
class TSideBySide {
public:
    // `compared` holds the places in `members` of the members of every comparison.
    TSideBySide(TComparison& comparison, std::span<TMember> members,
                std::span<const uint32_t> compared, TCompareMode mode,
                const std::function<bool()>& stopped)
        : FComparison(comparison), FMembers(members), FCompared(compared), FMode(mode),
          FStopped(stopped),
          FSize(static_cast<std::size_t>(members[compared[comparison.Begin]].File->Size)) {}

    void Run() {
        Open();
        const std::size_t largest = std::min(
            {FSize, LargestBlockSize,
             std::max(FirstBlockSize, BufferBudget / std::max<std::size_t>(FOpen.size(), 1))});
        for (TOpenMember& member : FOpen)
            member.Buffer = std::make_unique_for_overwrite<uint8_t[]>(largest);
        std::size_t block = std::min(FirstBlockSize, largest);
        for (std::size_t done = 0; done < FSize && !FClasses.empty();) {
            if (FStopped())
                return;
            const std::size_t count = std::min(block, FSize - done);
            ReadBlock(count, std::min(2 * block, largest));
            SplitClasses(count);
            done += count;
            block = std::min(2 * block, largest);
        }
        Finish();
    }

private:
    struct TOpenMember {
        TMember* Member;
        std::unique_ptr<TSequentialFile> File;
        std::unique_ptr<uint8_t[]> Buffer;
    };
    struct TClass {
        std::vector<TOpenMember*> Members;
        TContentDigest Digest;
    };

    void Open() {
        FOpen.reserve(FComparison.End - FComparison.Begin);
        for (uint32_t place = FComparison.Begin; place < FComparison.End; ++place) {
            TMember* member = &FMembers[FCompared[place]];
            auto file = std::make_unique<TSequentialFile>(member->File->FullName());
            if (file->Error().empty() && file->Size() == member->File->Size)
                FOpen.push_back({member, std::move(file), nullptr});
            else
                FFailed.push_back(member);
        }
        if (!FFailed.empty())
            FComparison.MustHash = true;
        if (FOpen.empty())
            return;
        TClass all{{}, TContentDigest(FMode)};
        for (TOpenMember& member : FOpen)
            all.Members.push_back(&member);
        FClasses.push_back(std::move(all));
    }

    void ReadBlock(std::size_t count, std::size_t next) {
        for (TClass& c : FClasses) {
            std::erase_if(c.Members, [&](TOpenMember* member) {
                if (member->File->ReadNext(member->Buffer.get(), count)) {
                    member->File->ReadAhead(next);
                    return false;
                }
                FFailed.push_back(member->Member);
                FComparison.MustHash = true;
                return true;
            });
        }
        std::erase_if(FClasses, [](const TClass& c) { return c.Members.empty(); });
    }

    // Splits every class by the block just read, and hashes the block once per class.
    void SplitClasses(std::size_t count) {
        std::vector<TClass> next;
        for (TClass& c : FClasses) {
            std::vector<TOpenMember*> rest = std::move(c.Members);
            while (!rest.empty()) {
                const uint8_t* model = rest[0]->Buffer.get();
                const auto different =
                    std::stable_partition(rest.begin(), rest.end(), [&](const TOpenMember* member) {
                        return std::memcmp(member->Buffer.get(), model, count) == 0;
                    });
                std::vector<TOpenMember*> same(rest.begin(), different);
                rest.erase(rest.begin(), different);
                // The last part split off takes the digest itself instead of a copy.
                TClass part{std::move(same),
                            rest.empty() ? std::move(c.Digest) : TContentDigest(c.Digest)};
                if (Alone(part))
                    part.Members[0]->Member->File->Checksum = TChecksum::Unmatched();
                else
                    next.push_back(std::move(part));
            }
        }
        for (TClass& c : next)
            c.Digest.Update(c.Members[0]->Buffer.get(), count);
        FClasses = std::move(next);
    }

    bool Alone(const TClass& c) const {
        return !FComparison.MustHash && c.Members.size() == 1 && c.Members[0]->Member->Names == 1;
    }

    void Finish() {
        for (TClass& c : FClasses) {
            // A file that grew meanwhile is not the same as the others any more.
            std::erase_if(c.Members, [&](TOpenMember* member) {
                if (member->File->AtEnd())
                    return false;
                FFailed.push_back(member->Member);
                FComparison.MustHash = true;
                return true;
            });
        }
        // Each set takes the next place of the comparison's range (there are never more sets
        // than members), and its files their checksum: it is each one's own.
        uint32_t set = FComparison.Begin;
        for (TClass& c : FClasses) {
            if (c.Members.empty())
                continue;
            if (Alone(c)) {
                c.Members[0]->Member->File->Checksum = TChecksum::Unmatched();
                continue;
            }
            const TChecksum checksum = c.Digest.Finish();
            for (const TOpenMember* member : c.Members) {
                member->Member->File->Checksum = checksum;
                member->Member->Set = set;
            }
            ++set;
        }
        FOpen.clear(); // closes the files before others are opened
        // Read alone, a file says what is wrong with it, or what it holds now.
        for (TMember* member : FFailed) {
            const TChecksum checksum = FileCheckSum(member->File->FullName(), FMode, FStopped);
            if (FStopped())
                return;
            member->File->Checksum = checksum;
            member->Set = set++;
            member->HashedAlone = true;
        }
    }

    TComparison& FComparison;
    const std::span<TMember> FMembers;
    const std::span<const uint32_t> FCompared;
    const TCompareMode FMode;
    const std::function<bool()>& FStopped;
    const std::size_t FSize;
    std::vector<TOpenMember> FOpen;
    std::vector<TClass> FClasses;
    std::vector<TMember*> FFailed;
};

class TTiedContents {
public:
    TTiedContents(TCompareMode mode, const std::function<bool()>& stopped, const TKnownHeads& heads)
        : FMode(mode), FStopped(stopped), FHeads(heads) {}

    void Run(std::span<const TTiedRun> runs) {
        // Sized once: grown by doubling, these would hold up to twice as much at the peak.
        std::size_t toRead = 0, files = 0; // at most one member each
        for (const TTiedRun& run : runs) {
            if (std::any_of(run.begin(), run.end(), LacksChecksum)) {
                ++toRead;
                files += run.size();
            }
        }
        FRuns.reserve(toRead);
        FMembers.reserve(files);
        for (const TTiedRun& run : runs) {
            if (std::none_of(run.begin(), run.end(), LacksChecksum))
                continue;
            TRunState& state = FRuns.emplace_back();
            state.Files = run;
            state.MembersBegin = static_cast<uint32_t>(FMembers.size());
            AddMembers(run);
            state.MembersEnd = static_cast<uint32_t>(FMembers.size());
        }
        TakeKnownHeads();
        ReadInParallel(
            FMembers.size(), [this](std::size_t i) { ReadStart(FMembers[i]); }, FStopped);
        if (!FStopped()) {
            FCompared.reserve(FMembers.size());
            for (std::size_t run = 0; run < FRuns.size(); ++run)
                PlanRun(run);
            FreeScratch();
            CompareSideBySide();
        }
        if (FStopped()) {
            ForgetUnfinished();
            return;
        }
        for (std::size_t run = 0; run < FRuns.size(); ++run) {
            if (!GiveChecksums(run)) {
                ForgetUnfinished();
                return;
            }
            TellHeadsRead(run);
        }
    }

private:
    struct TRunState {
        TTiedRun Files;
        uint32_t MembersBegin = 0, MembersEnd = 0;         // in FMembers
        uint32_t ComparisonsBegin = 0, ComparisonsEnd = 0; // in FComparisons
        bool Done = false;                                 // its files have their checksums
    };

    std::span<TMember> MembersOf(std::size_t run) {
        return std::span(FMembers).subspan(FRuns[run].MembersBegin,
                                           FRuns[run].MembersEnd - FRuns[run].MembersBegin);
    }
    std::span<const TMember> MembersOf(std::size_t run) const {
        return std::span(FMembers).subspan(FRuns[run].MembersBegin,
                                           FRuns[run].MembersEnd - FRuns[run].MembersBegin);
    }

    // The run's range of compared members: its comparisons are planned one after the other.
    std::pair<uint32_t, uint32_t> ComparedOf(std::size_t run) const {
        const TRunState& state = FRuns[run];
        if (state.ComparisonsBegin == state.ComparisonsEnd)
            return {0, 0};
        return {FComparisons[state.ComparisonsBegin].Begin,
                FComparisons[state.ComparisonsEnd - 1].End};
    }

    // One member per file: of the names of one file, the one with a known checksum if any.
    void AddMembers(TTiedRun run) {
        std::vector<TFile*>& files = FFileScratch;
        files.assign(run.begin(), run.end());
        std::stable_sort(files.begin(), files.end(), [](const TFile* a, const TFile* b) {
            return a->LinkId != b->LinkId ? a->LinkId < b->LinkId
                                          : !LacksChecksum(a) && LacksChecksum(b);
        });
        for (std::size_t i = 0; i < files.size();) {
            std::size_t end = i + 1;
            if (files[i]->LinkId != 0)
                while (end < files.size() && files[end]->LinkId == files[i]->LinkId)
                    ++end;
            FMembers.push_back({.File = files[i],
                                .Names = static_cast<uint32_t>(end - i),
                                .Fresh = LacksChecksum(files[i])});
            i = end;
        }
    }
    void TakeKnownHeads() {
        if (!FHeads.Find)
            return;
        for (TMember& member : FMembers) {
            if (member.File->Size <= static_cast<int64_t>(HeadSize))
                continue;
            if (const std::optional<uint32_t> head = FHeads.Find(*member.File)) {
                member.Head = *head;
                member.HeadRead = member.HeadKnown = true;
            }
        }
    }

    void TellHeadsRead(std::size_t run) const {
        const std::span<const TMember> members = MembersOf(run);
        if (!FHeads.Read || std::none_of(members.begin(), members.end(), [](const TMember& m) {
                return m.File->Checksum.IsUnmatched();
            }))
            return;
        for (const TMember& member : members)
            if (member.HeadRead && !member.HeadKnown)
                FHeads.Read(*member.File, member.Head);
    }

    void ReadStart(TMember& member) const {
        if (member.HeadKnown)
            return;
        TFile& file = *member.File;
        if (file.Size <= static_cast<int64_t>(HeadSize)) {
            if (member.Fresh)
                file.Checksum = FileCheckSum(file.FullName(), FMode, FStopped);
            return;
        }
        std::array<uint8_t, HeadSize> start;
        std::size_t count = 0;
        if (ReadFileHead(file.FullName(), start, count).Ok()) {
            member.Head = ~UpdateCrc32(start.data(), count, 0xFFFFFFFFu);
            member.HeadRead = true;
        } else if (member.Fresh) {
            file.Checksum = FileCheckSum(file.FullName(), FMode, FStopped); // says what is wrong
        }
    }

    // Classes the run's members by size and start, and plans the comparisons of each class.
    void PlanRun(std::size_t run) {
        FRuns[run].ComparisonsBegin = static_cast<uint32_t>(FComparisons.size());
        std::vector<uint32_t>& read = FMemberScratch;
        read.clear();
        for (std::size_t i = FRuns[run].MembersBegin; i < FRuns[run].MembersEnd; ++i)
            if (FMembers[i].HeadRead)
                read.push_back(static_cast<uint32_t>(i));
        const auto key = [this](uint32_t i) {
            return std::pair(FMembers[i].File->Size, FMembers[i].Head);
        };
        std::sort(read.begin(), read.end(),
                  [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
        for (auto first = read.begin(); first != read.end();) {
            const auto last =
                std::find_if(first, read.end(), [&](uint32_t i) { return key(i) != key(*first); });
            PlanClass(std::span(first, last));
            first = last;
        }
        FRuns[run].ComparisonsEnd = static_cast<uint32_t>(FComparisons.size());
    }

    void PlanClass(std::span<const uint32_t> members) {
        const auto begin = static_cast<uint32_t>(FCompared.size());
        for (const uint32_t i : members)
            if (FMembers[i].Fresh)
                FCompared.push_back(i);
        const std::size_t fresh = FCompared.size() - begin;
        if (fresh == 0)
            return;
        const bool anyKnown = fresh < members.size();
        if (fresh == 1 && !anyKnown && FMembers[FCompared[begin]].Names == 1) {
            FMembers[FCompared[begin]].File->Checksum = TChecksum::Unmatched();
            FCompared.pop_back();
            return;
        }
        const std::size_t batches = (fresh + MostFilesOpen - 1) / MostFilesOpen;
        for (std::size_t b = 0; b < batches; ++b) {
            // Batches of even sizes: none is left with a single file to hash for nothing.
            FComparisons.push_back({static_cast<uint32_t>(begin + fresh * b / batches),
                                    static_cast<uint32_t>(begin + fresh * (b + 1) / batches),
                                    anyKnown || batches > 1});
        }
    }

    void FreeScratch() {
        FFileScratch = {};
        FMemberScratch = {};
    }

    void CompareSideBySide() {
        // The largest first: a large one left for last would keep one thread busy alone.
        std::vector<uint32_t> order(FComparisons.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<uint32_t>(i);
        const auto work = [this](uint32_t i) {
            const TComparison& c = FComparisons[i];
            return static_cast<uint64_t>(FMembers[FCompared[c.Begin]].File->Size) *
                   (c.End - c.Begin);
        };
        std::stable_sort(order.begin(), order.end(),
                         [&](uint32_t a, uint32_t b) { return work(a) > work(b); });
        ReadInParallel(
            order.size(),
            [&](std::size_t i) {
                TSideBySide(FComparisons[order[i]], FMembers, FCompared, FMode, FStopped).Run();
            },
            FStopped);
    }

    // Gives the checksums found to the files of a run, then to their other names. False when a
    // stop cut that short.
    bool GiveChecksums(std::size_t run) {
        if (FMode == cmCrc && !TellCrcCollisionsApart(run))
            return false;
        FRuns[run].Done = true;
        // The name of each file that was read, by its LinkId (one member each).
        std::vector<std::pair<uint32_t, const TFile*>> linked;
        for (const TMember& member : MembersOf(run))
            if (member.Names > 1)
                linked.emplace_back(member.File->LinkId, member.File);
        if (linked.empty())
            return true;
        std::sort(linked.begin(), linked.end());
        for (TFile* file : FRuns[run].Files) {
            const auto name =
                std::lower_bound(linked.begin(), linked.end(),
                                 std::pair<uint32_t, const TFile*>(file->LinkId, nullptr));
            if (name != linked.end() && name->first == file->LinkId && LacksChecksum(file))
                file->Checksum = name->second->Checksum;
        }
        return true;
    }

    // Contents of a run whose CRC-32 values are equal but whose bytes differ get different
    // variants; those found the same take one checksum. False when a stop cut that short.
    bool TellCrcCollisionsApart(std::size_t run) {
        // The first member of each set, by the set's place: its file's checksum is the set's
        // until the others take it.
        const auto [begin, end] = ComparedOf(run);
        std::vector<TMember*> firsts(end - begin, nullptr);
        for (uint32_t place = begin; place < end; ++place) {
            TMember& member = FMembers[FCompared[place]];
            if (member.Set != NoSet && !firsts[member.Set - begin])
                firsts[member.Set - begin] = &member;
        }
        // Each contents with a value: a set read side by side or a file hashed alone after it
        // could not be, or a file hashed at its start or known before.
        std::vector<TCrcValue> values;
        for (std::size_t c = FRuns[run].ComparisonsBegin; c < FRuns[run].ComparisonsEnd; ++c) {
            for (uint32_t place = FComparisons[c].Begin; place < FComparisons[c].End; ++place) {
                TMember* first = firsts[place - begin];
                if (!first || first->File->Checksum.IsUnreadable())
                    continue;
                TChecksum& checksum = first->File->Checksum;
                values.push_back({checksum.WithCrcVariant(0), &checksum, first->File,
                                  first->HashedAlone ? 0 : c + 1, false});
            }
        }
        for (const TMember& member : MembersOf(run)) {
            TChecksum& checksum = member.File->Checksum;
            if (member.Set == NoSet && checksum.Known() && !checksum.IsUnreadable())
                values.push_back(
                    {checksum.WithCrcVariant(0), &checksum, member.File, 0, !member.Fresh});
        }
        // By value, trusted ones first, so that the others are checked against them.
        std::sort(values.begin(), values.end(), [](const TCrcValue& a, const TCrcValue& b) {
            const int order = a.Crc.CompareNoCase(b.Crc);
            return order != 0 ? order < 0 : a.Trusted > b.Trusted;
        });
        for (auto first = values.begin(); first != values.end();) {
            const auto last = std::find_if(
                first, values.end(), [&](const TCrcValue& v) { return !(v.Crc == first->Crc); });
            if (last - first > 1 && !GiveVariants(std::span(first, last)))
                return false;
            first = last;
        }
        for (uint32_t place = begin; place < end; ++place) {
            TMember& member = FMembers[FCompared[place]];
            if (member.Set != NoSet)
                member.File->Checksum = firsts[member.Set - begin]->File->Checksum;
        }
        return true;
    }
    // One value's contents, trusted ones first: each other one takes the checksum of one found
    // the same byte for byte, or a variant of its own.
    bool GiveVariants(std::span<TCrcValue> values) {
        std::vector<const TCrcValue*> distinct;
        uint32_t variants = 0;
        for (TCrcValue& value : values) {
            const TCrcValue* same = nullptr;
            for (const TCrcValue* other : distinct) {
                if (value.Trusted)
                    break;
                const bool knownApart =
                    value.Comparison != 0 && value.Comparison == other->Comparison;
                if (!knownApart &&
                    FilesHoldSameBytes(other->File->FullName(), value.File->FullName(), FStopped)) {
                    same = other;
                    break;
                }
                if (FStopped())
                    return false;
            }
            if (same) {
                *value.Checksum = *same->Checksum;
                continue;
            }
            if (!value.Trusted && !distinct.empty())
                *value.Checksum = value.Checksum->WithCrcVariant(variants);
            variants = std::max(variants, value.Checksum->CrcVariant() + 1);
            distinct.push_back(&value);
        }
        return true;
    }

    // What was found of runs not finished is not given: the files of their sets lose the
    // checksums put there meanwhile. Under CRC-32, a value not yet told apart from another
    // contents' could join them in a group: their other files give theirs up too, and are as
    // unread.
    void ForgetUnfinished() {
        for (std::size_t run = 0; run < FRuns.size(); ++run)
            if (!FRuns[run].Done)
                for (const TMember& member : MembersOf(run))
                    if (member.Fresh &&
                        (member.Set != NoSet || (FMode == cmCrc && member.File->Checksum.Known())))
                        member.File->Checksum = {};
    }

    const TCompareMode FMode;
    const std::function<bool()>& FStopped;
    const TKnownHeads& FHeads;
    std::vector<TRunState> FRuns;
    std::vector<TMember> FMembers;
    // The members of all comparisons, by their places in FMembers, each comparison a range.
    std::vector<uint32_t> FCompared;
    std::vector<TComparison> FComparisons;
    // Reused from run to run while planning, then freed.
    std::vector<TFile*> FFileScratch;
    std::vector<uint32_t> FMemberScratch;
};

} // namespace

void GiveTiedFilesChecksums(std::span<const TTiedRun> runs, TCompareMode mode,
                            const std::function<bool()>& stopped, const TKnownHeads& heads) {
    TTiedContents(mode, stopped, heads).Run(runs);
}

} // namespace quorvane
