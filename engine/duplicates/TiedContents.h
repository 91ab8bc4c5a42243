#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "duplicates/CompareMode.h"
#include "search/FilList.h"

namespace quorvane {

// Files whose keys tie under a group order: their contents decide their order and groups.
using TTiedRun = std::span<TFile* const>;

// How many bytes from its start a file is first told apart by.
constexpr std::size_t HeadSize = 4096;

// What a caller knows of files' starts from earlier: a file's start whose CRC-32 is known is not
// read (equal starts still go on to the comparison side by side). Both are called on the calling
// thread; either may be empty.
struct TKnownHeads {
    // The CRC-32 of the file's first HeadSize bytes as it is now, if known.
    std::function<std::optional<uint32_t>(const TFile&)> Find;
    // Told the CRC-32 of the first HeadSize bytes read from each file of a run in which a file got
    // the unmatched mark: such a run is compared again whenever it is met, as nothing gives that
    // file a checksum.
    std::function<void(const TFile&, uint32_t)> Read;
};

// Gives every file of the runs what ordering its run by content needs, under a compare mode other
// than cmNone, reading as little as that allows; the groups that equal checksums then make are
// those that hashing every file would make:
// - a file of up to HeadSize bytes gets its checksum: reading its start reads all of it;
// - a larger file that turns out to share its size and bytes with no other file of its run (by
//   its start, or by reading it beside the others until they differ) can match none of them: it
//   gets the unmatched mark and is read no further;
// - every other file gets its checksum, but each contents is hashed once (in a class of files too
//   many to read side by side, once per batch), and names of one file (one non-zero LinkId) are
//   read once and share the result;
// - under cmCrc, different contents of a run with one CRC-32 value get different variants.
// A known checksum is kept and stands for its file's contents: its file is not read beyond its
// start (under cmCrc, a new value equal to it is checked against its bytes). Runs whose files all
// have one are not read. A file that cannot be read gets the unreadable checksum, as from
// FileCheckSum.
// Threading: files are read with ReadInParallel; `stopped` as there, asked before every block.
// Files not reached keep what they had; under cmCrc, files of runs not finished lose a value not
// yet told apart from others.
void GiveTiedFilesChecksums(std::span<const TTiedRun> runs, TCompareMode mode,
                            const std::function<bool()>& stopped, const TKnownHeads& heads = {});

} // namespace quorvane
