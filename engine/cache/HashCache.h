#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "duplicates/CompareMode.h"
#include "platform/FileStamp.h"
#include "search/Checksum.h"

namespace quorvane {

// The checksums of files read by earlier runs, so that a file unchanged since is not read again.
//
// An entry holds a file's stamp, a compare mode and the file's checksum under that mode; Find gives
// the checksum back only for a stamp equal in every field (device, inode, size, modification and
// change time) and the same mode. A file (device and inode) has one entry per mode: a newer record
// replaces the older one. A head entry of the same kind holds the CRC-32 of the file's first
// HeadSize bytes: it tells a file apart from others of its size without opening it, even one that
// never needed a checksum.
//
// Bounded: every merge with the stored file is a new run. Each entry keeps the run it was last
// found or recorded in; a merge drops the entries not seen in the last kKeptRuns runs and then,
// past kMaxEntries, those seen least recently.
//
// Not thread-safe: one thread at a time.
class THashCache {
public:
    static constexpr uint32_t kKeptRuns = 8;
    static constexpr std::size_t kMaxEntries = 1'000'000;

    // The checksum recorded for the file in this state under the mode, if any; marks it seen.
    std::optional<TChecksum> Find(const TFileStamp& stamp, TCompareMode mode);
    // Keeps a checksum computed from the file's contents (cmCrc, cmMD4 or cmMD5; one of the mode's
    // kind, readable), taken while the file had this stamp. Others are ignored.
    void Record(const TFileStamp& stamp, TCompareMode mode, const TChecksum& checksum);
    // The CRC-32 of the first HeadSize bytes recorded for the file in this state, if any; marks it
    // seen.
    std::optional<uint32_t> FindHead(const TFileStamp& stamp);
    // Keeps the CRC-32 of a file's first HeadSize bytes, read while the file had this stamp.
    void RecordHead(const TFileStamp& stamp, uint32_t crc);
    // Something was found or recorded since the last merge.
    bool HasNews() const { return FNews; }
    std::size_t Count();
    uint32_t LastRun() const { return FLastRun; }
    void Clear();

    // Makes this the next run over what is stored: the stored entries, except that those found or
    // recorded here since the last merge come from here and count as seen in the new run; entries
    // of this cache not seen since are dropped (the stored file is newer: a clear there stays a
    // clear). Then applies the bounds.
    void MergeWithStored(THashCache stored);
    // The same when the stored file holds just what these entries held after the last merge or
    // were read from (nothing else saved since): no need to read it again.
    void StartNextRun();
    // Room for that many records to come, so that recording does not grow the space by doubling.
    void ReserveRecords(std::size_t count);

    // The file's bytes: a header (magic, version, last run, entry count, CRC-32 of the body) and
    // fixed-size entries.
    std::string Encode();
    // The same bytes handed to `write` piece by piece, without a copy of them all at once.
    void Encode(const std::function<void(std::string_view)>& write);
    // What a stored file turned out to be (THashCacheReader).
    enum class TStoredState { Whole, Damaged, OtherVersion };
    // None when the bytes are not a whole, undamaged cache file of this version.
    static std::optional<THashCache> Decode(std::string_view bytes);

private:
    friend class THashCacheReader;
    // 64 bytes: the checksum as the bytes its text spells (a CRC-32 in the first 4).
    struct TEntry {
        TFileStamp Stamp;
        uint32_t LastSeen = 0;
        uint8_t Kind = 0;     // the compare mode, or the head kind
        bool Touched = false; // found or recorded since the last merge
        std::array<uint8_t, 16> Bytes{};
    };
    static bool KeyLess(const TEntry& a, const TEntry& b);
    static TEntry EntryAt(const char* in);
    const TEntry* FindEntry(const TFileStamp& stamp, uint8_t kind);
    void Add(const TEntry& entry);
    // Sorts the recent records into the entries.
    void Settle();
    // Marks the entries found or recorded as seen in the new run, then applies the bounds.
    void EndRun(uint32_t run);
    void ApplyBounds();

    std::vector<TEntry> FEntries; // sorted by device, inode, kind; one per key
    std::vector<TEntry> FRecorded;
    uint32_t FLastRun = 0;
    bool FNews = false;
};

// Reads a cache file's bytes handed over in pieces of any size, without a copy of them all.
class THashCacheReader {
public:
    // `size`: the file's, so that the entries take their room once.
    explicit THashCacheReader(uint64_t size) : FSize(size) {}
    void Feed(std::string_view piece);
    // After the last piece: whether the bytes were a whole, undamaged cache file of this
    // version (OtherVersion for a whole header of this kind of file with another version).
    THashCache::TStoredState Finish();
    // After Finish found them whole: the entries.
    THashCache Take() { return std::move(FCache); }

private:
    void ReadHeader(const char* header);
    void AddEntry(const char* in);

    const uint64_t FSize;
    std::string FPending; // the header, or an entry, not yet whole
    bool FHeaderRead = false;
    THashCache::TStoredState FState = THashCache::TStoredState::Whole;
    uint64_t FCount = 0;
    uint32_t FBodyCrc = 0; // as the header says
    uint32_t FCrc = 0xFFFFFFFFu;
    THashCache FCache;
};

} // namespace quorvane
