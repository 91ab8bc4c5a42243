/*
 * Caches file checksums (CRC-32, MD4, MD5, and a CRC kept as a "head" kind), keyed by device,
 * inode and kind, and checked against the full file stamp. New records collect unsorted in
 * FRecorded. Settle, which runs before every lookup, count, merge and encode, folds them into the
 * sorted, unique FEntries. Each entry found or recorded is marked touched, and at the end of a run
 * it gets that run's number as LastSeen. Entries unseen for kKeptRuns runs are dropped, and the
 * least recently seen go first when there are more than kMaxEntries. Encode writes a 32-byte
 * header holding the body's CRC, then fixed 61-byte entries. THashCacheReader reads them back from
 * pieces of any size and gives an empty cache when any check fails.
 */
#include "cache/HashCache.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <tuple>
#include <utility>

#include "duplicates/Crc.h"
#include "platform/HexText.h"

namespace quorvane {
namespace {

// Header: 8 magic bytes, then little-endian fields at offsets 8 (version), 12 (last run), 16
// (count) and 20 (CRC), which Encode and ReadHeader share.
constexpr std::string_view kMagic = "QVHCACHE";
// 2: head entries.
constexpr uint32_t kVersion = 2;
// The kind of a head entry, apart from every compare mode.
constexpr uint8_t kHeadKind = 0x10;
// Magic, version, last run, entry count, body CRC-32, and 4 bytes kept zero.
constexpr std::size_t kHeaderSize = 8 + 4 + 4 + 8 + 4 + 4;
// Device, inode, size, modification and change time, last run seen, kind, 16 checksum bytes.
constexpr std::size_t kEntrySize = 5 * 8 + 4 + 1 + 16;

bool IsCachedMode(TCompareMode mode) {
    return mode == cmCrc || mode == cmMD4 || mode == cmMD5;
}

// The checksum bytes as its text spells them (a CRC-32 in its first 4).
std::array<uint8_t, 16> ChecksumBytes(const TChecksum& checksum) {
    const std::string text = checksum.Text();
    std::array<uint8_t, 16> bytes{};
    for (std::size_t i = 0; i + 1 < text.size() && i / 2 < bytes.size(); i += 2)
        bytes[i / 2] =
            static_cast<uint8_t>(HexDigitValue(text[i]) * 16 + HexDigitValue(text[i + 1]));
    return bytes;
}

// A CRC is rebuilt big-endian from the first 4 bytes, which is the inverse of ChecksumBytes: 1A 2B
// 3C 4D gives 0x1A2B3C4D.
TChecksum ChecksumFromBytes(TCompareMode mode, const std::array<uint8_t, 16>& bytes) {
    if (mode == cmCrc)
        return TChecksum::FromCrc32(uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 |
                                    uint32_t{bytes[2]} << 8 | uint32_t{bytes[3]});
    return TChecksum::FromDigest(bytes);
}

// AddEntry rejects any kind outside these, so a byte of another meaning at offset 44 marks the
// file as damaged.
bool IsStoredKind(uint8_t kind) {
    return kind == kHeadKind || IsCachedMode(static_cast<TCompareMode>(kind));
}

// The text length must fit the mode (8 digits for CRC, 32 for MD4 and MD5), so that ChecksumBytes
// fills exactly what ChecksumFromBytes reads back.
bool FitsMode(const TChecksum& checksum, TCompareMode mode) {
    if (!checksum.Known() || checksum.IsUnreadable())
        return false;
    return checksum.Text().size() == (mode == cmCrc ? 8u : 32u);
}

void PutLittleEndian(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i) & 0xFF);
}

uint64_t GetLittleEndian(const char* in, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= uint64_t{static_cast<unsigned char>(in[i])} << (8 * i);
    return value;
}

} // namespace

// Size and times are not in the key, so a rewritten file on the same inode shares its old key. A
// new record then replaces the old entry, and FindEntry rejects the old entry by comparing the
// whole stamp.
bool THashCache::KeyLess(const TEntry& a, const TEntry& b) {
    return std::tie(a.Stamp.Device, a.Stamp.Inode, a.Kind) <
           std::tie(b.Stamp.Device, b.Stamp.Inode, b.Kind);
}

// The offsets match the encoder in Encode: five 8-byte stamp fields, then the 4-byte LastSeen at
// 40, the kind at 44 and 16 checksum bytes at 45.
THashCache::TEntry THashCache::EntryAt(const char* in) {
    TEntry entry;
    entry.Stamp = {GetLittleEndian(in, 8), GetLittleEndian(in + 8, 8),
                   static_cast<int64_t>(GetLittleEndian(in + 16, 8)),
                   static_cast<int64_t>(GetLittleEndian(in + 24, 8)),
                   static_cast<int64_t>(GetLittleEndian(in + 32, 8))};
    entry.LastSeen = static_cast<uint32_t>(GetLittleEndian(in + 40, 4));
    entry.Kind = static_cast<uint8_t>(in[44]);
    std::memcpy(entry.Bytes.data(), in + 45, entry.Bytes.size());
    return entry;
}

// Example: records A1, B, A2 (A2 newest, same key as A1). The stable sort gives A1, A2, B, keeping
// the record order within a key. The loop keeps an element only when the next one has a greater
// key, which leaves A2, B.
void THashCache::Settle() {
    if (FRecorded.empty())
        return;
    // The newest record of a key is the last: after a stable sort, keep the last of each key.
    std::stable_sort(FRecorded.begin(), FRecorded.end(), KeyLess);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < FRecorded.size(); ++i)
        if (i + 1 == FRecorded.size() || KeyLess(FRecorded[i], FRecorded[i + 1]))
            FRecorded[kept++] = FRecorded[i];
    FRecorded.resize(kept);
    if (FEntries.empty()) {
        FEntries = std::exchange(FRecorded, {});
        return;
    }
    // One merge into an array of the final size; a record replaces an entry of its key.
    std::vector<TEntry> merged;
    merged.reserve(FEntries.size() + FRecorded.size());
    auto entry = FEntries.begin();
    for (const TEntry& record : FRecorded) {
        for (; entry != FEntries.end() && KeyLess(*entry, record); ++entry)
            merged.push_back(*entry);
        // An entry of equal key is skipped, so the record takes its place. Its Touched flag makes
        // EndRun give it the run's number.
        if (entry != FEntries.end() && !KeyLess(record, *entry))
            ++entry;
        merged.push_back(record);
    }
    merged.insert(merged.end(), entry, FEntries.end());
    FRecorded = {};
    FEntries = std::move(merged);
}

// Finding an entry marks it touched, so MergeWithStored keeps it and EndRun renews its LastSeen. A
// key match whose size or times differ counts as a miss and is not marked.
const THashCache::TEntry* THashCache::FindEntry(const TFileStamp& stamp, uint8_t kind) {
    Settle();
    TEntry probe;
    probe.Stamp = stamp;
    probe.Kind = kind;
    const auto found = std::lower_bound(FEntries.begin(), FEntries.end(), probe, KeyLess);
    if (found == FEntries.end() || KeyLess(probe, *found) || !(found->Stamp == stamp))
        return nullptr;
    found->Touched = true;
    FNews = true;
    return &*found;
}

// A record cannot be found until the next Settle, which every lookup runs first.
void THashCache::Add(const TEntry& entry) {
    FRecorded.push_back(entry);
    FNews = true;
}

// Modes other than CRC, MD4 and MD5 are never cached and give no result without a search.
std::optional<TChecksum> THashCache::Find(const TFileStamp& stamp, TCompareMode mode) {
    if (!IsCachedMode(mode))
        return std::nullopt;
    const TEntry* entry = FindEntry(stamp, static_cast<uint8_t>(mode));
    if (!entry)
        return std::nullopt;
    return ChecksumFromBytes(mode, entry->Bytes);
}

// LastSeen starts at 0 and Touched at true, so the record survives a merge and EndRun sets its
// run. An unknown, unreadable or wrongly sized checksum is not recorded.
void THashCache::Record(const TFileStamp& stamp, TCompareMode mode, const TChecksum& checksum) {
    if (!IsCachedMode(mode) || !FitsMode(checksum, mode))
        return;
    Add({stamp, 0, static_cast<uint8_t>(mode), true, ChecksumBytes(checksum)});
}

std::optional<uint32_t> THashCache::FindHead(const TFileStamp& stamp) {
    const TEntry* entry = FindEntry(stamp, kHeadKind);
    if (!entry)
        return std::nullopt;
    return static_cast<uint32_t>(
        GetLittleEndian(reinterpret_cast<const char*>(entry->Bytes.data()), 4));
}

// Unlike a cmCrc entry, a head CRC is stored little-endian: 0x1A2B3C4D becomes 4D 3C 2B 1A, which
// FindHead reads back.
void THashCache::RecordHead(const TFileStamp& stamp, uint32_t crc) {
    TEntry entry{stamp, 0, kHeadKind, true, {}};
    for (int i = 0; i < 4; ++i)
        entry.Bytes[static_cast<std::size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i) & 0xFF);
    Add(entry);
}

std::size_t THashCache::Count() {
    Settle();
    return FEntries.size();
}

// shrink_to_fit gives the memory back. FLastRun is kept, so the run count goes on rising.
void THashCache::Clear() {
    FEntries.clear();
    FEntries.shrink_to_fit();
    FRecorded.clear();
    FRecorded.shrink_to_fit();
    FNews = false;
}

// Only entries touched in this run are kept, and for a key held on both sides this side's entry
// wins. Stored entries fill in the rest with their own LastSeen. Example: this side ran 4 and the
// stored file ran 6, so the run is 7. Touched entries get LastSeen 7, and a stored entry last seen
// at 7−kKeptRuns or earlier is dropped by ApplyBounds.
void THashCache::MergeWithStored(THashCache stored) {
    Settle();
    stored.Settle();
    // Only what this run found or recorded comes from here, as seen in the new run.
    std::erase_if(FEntries, [](const TEntry& entry) { return !entry.Touched; });
    const uint32_t run = std::max(FLastRun, stored.FLastRun) + 1;
    if (!stored.FEntries.empty()) {
        std::vector<TEntry> merged;
        merged.reserve(FEntries.size() + stored.FEntries.size());
        auto ours = FEntries.begin();
        for (TEntry& theirs : stored.FEntries) {
            for (; ours != FEntries.end() && KeyLess(*ours, theirs); ++ours)
                merged.push_back(*ours);
            if (ours == FEntries.end() || KeyLess(theirs, *ours))
                merged.push_back(theirs);
        }
        merged.insert(merged.end(), ours, FEntries.end());
        FEntries = std::move(merged);
    }
    EndRun(run);
}

void THashCache::StartNextRun() {
    Settle();
    EndRun(FLastRun + 1);
}

// Clears every Touched flag, so the next run starts with none marked.
void THashCache::EndRun(uint32_t run) {
    for (TEntry& entry : FEntries) {
        if (entry.Touched)
            entry.LastSeen = run;
        entry.Touched = false;
    }
    FLastRun = run;
    FNews = false;
    ApplyBounds();
}

void THashCache::ReserveRecords(std::size_t count) {
    FRecorded.reserve(FRecorded.size() + count);
}

// The age test is unsigned. It works because the reader rejects a LastSeen above the last run, and
// a touched record has already been given the current run. Capping example, with kMaxEntries 3 and
// LastSeen values {5, 5, 4, 4, 3}: nth_element puts the 3rd-largest value, 4, at cut. The two
// entries with 5 are kept and room is 1, so the first 4 in key order stays, while the other 4 and
// the 3 go.
void THashCache::ApplyBounds() {
    std::erase_if(FEntries,
                  [this](const TEntry& entry) { return FLastRun - entry.LastSeen >= kKeptRuns; });
    if (FEntries.size() <= kMaxEntries)
        return;
    std::vector<uint32_t> seen;
    seen.reserve(FEntries.size());
    for (const TEntry& entry : FEntries)
        seen.push_back(entry.LastSeen);
    const auto cut = seen.end() - static_cast<std::ptrdiff_t>(kMaxEntries);
    std::nth_element(seen.begin(), cut, seen.end());
    // Entries of the cut-off run itself are kept only while there is room, in key order.
    const uint32_t oldestKept = *cut;
    std::size_t room = kMaxEntries - static_cast<std::size_t>(std::count_if(
                                         FEntries.begin(), FEntries.end(),
                                         [&](const TEntry& e) { return e.LastSeen > oldestKept; }));
    std::erase_if(FEntries, [&](const TEntry& entry) {
        if (entry.LastSeen > oldestKept)
            return false;
        if (entry.LastSeen == oldestKept && room > 0) {
            --room;
            return false;
        }
        return true;
    });
}

std::string THashCache::Encode() {
    std::string out;
    Encode([&out](std::string_view bytes) { out += bytes; });
    return out;
}

// Settle runs first so the body is sorted and unique, which AddEntry demands when the file is read
// back. The CRC starts at 0xFFFFFFFF and is written inverted; Finish compares ~FCrc with it.
void THashCache::Encode(const std::function<void(std::string_view)>& write) {
    Settle();
    using TEncoded = std::array<char, kEntrySize>;
    const auto encoded = [](const TEntry& entry) {
        TEncoded out;
        const auto put = [&out](std::size_t at, uint64_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                out[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
        };
        put(0, entry.Stamp.Device, 8);
        put(8, entry.Stamp.Inode, 8);
        put(16, static_cast<uint64_t>(entry.Stamp.Size), 8);
        put(24, static_cast<uint64_t>(entry.Stamp.ModifiedNs), 8);
        put(32, static_cast<uint64_t>(entry.Stamp.ChangedNs), 8);
        put(40, entry.LastSeen, 4);
        out[44] = static_cast<char>(entry.Kind);
        std::memcpy(out.data() + 45, entry.Bytes.data(), entry.Bytes.size());
        return out;
    };
    // The header holds the body's CRC: the entries are encoded twice rather than kept.
    uint32_t crc = 0xFFFFFFFFu;
    for (const TEntry& entry : FEntries) {
        const TEncoded bytes = encoded(entry);
        crc = UpdateCrc32(bytes.data(), bytes.size(), crc);
    }
    std::string header(kMagic);
    PutLittleEndian(header, kVersion, 4);
    PutLittleEndian(header, FLastRun, 4);
    PutLittleEndian(header, FEntries.size(), 8);
    PutLittleEndian(header, ~crc, 4);
    PutLittleEndian(header, 0, 4);
    write(header);
    for (const TEntry& entry : FEntries) {
        const TEncoded bytes = encoded(entry);
        write(std::string_view(bytes.data(), bytes.size()));
    }
}

// Pieces may split the header or an entry anywhere: FPending collects one unit until it is whole.
// When nothing is pending, whole entries are taken straight from the piece and their CRC is
// updated in one call. Reading stops once the state is no longer Whole.
void THashCacheReader::Feed(std::string_view piece) {
    while (!piece.empty() && FState == THashCache::TStoredState::Whole) {
        const std::size_t whole = FHeaderRead ? kEntrySize : kHeaderSize;
        if (FPending.empty() && FHeaderRead && piece.size() >= kEntrySize) {
            // Whole entries straight from the piece.
            const std::size_t count = piece.size() / kEntrySize * kEntrySize;
            FCrc = UpdateCrc32(piece.data(), count, FCrc);
            for (std::size_t at = 0; at < count && FState == THashCache::TStoredState::Whole;
                 at += kEntrySize)
                AddEntry(piece.data() + at);
            piece.remove_prefix(count);
            continue;
        }
        const std::size_t taken = std::min(whole - FPending.size(), piece.size());
        FPending.append(piece.data(), taken);
        piece.remove_prefix(taken);
        if (FPending.size() < whole)
            continue;
        if (FHeaderRead) {
            FCrc = UpdateCrc32(FPending.data(), FPending.size(), FCrc);
            AddEntry(FPending.data());
        } else {
            ReadHeader(FPending.data());
        }
        FPending.clear();
    }
}

// FHeaderRead is set even on failure, so that Feed treats what follows as entries and stops at
// once. The count must equal the number of whole entries the file size holds: a file of 32+3×61 =
// 215 bytes needs a count of 3. A 250-byte file also passes here with 3, and Finish then catches
// its leftover bytes.
void THashCacheReader::ReadHeader(const char* header) {
    FHeaderRead = true;
    if (std::string_view(header, kMagic.size()) != kMagic) {
        FState = THashCache::TStoredState::Damaged;
        return;
    }
    header += kMagic.size();
    if (GetLittleEndian(header, 4) != kVersion) {
        FState = THashCache::TStoredState::OtherVersion;
        return;
    }
    FCache.FLastRun = static_cast<uint32_t>(GetLittleEndian(header + 4, 4));
    FCount = GetLittleEndian(header + 8, 8);
    FBodyCrc = static_cast<uint32_t>(GetLittleEndian(header + 16, 4));
    // A damaged count must not take room the file cannot fill.
    if (FSize < kHeaderSize || FCount != (FSize - kHeaderSize) / kEntrySize) {
        FState = THashCache::TStoredState::Damaged;
        return;
    }
    FCache.FEntries.reserve(FCount);
}

// Extra entries beyond the count, unknown kinds, a LastSeen beyond the file's last run, or a key
// not strictly above the previous one (duplicate or out of order) all mark the file as damaged.
void THashCacheReader::AddEntry(const char* in) {
    const THashCache::TEntry entry = THashCache::EntryAt(in);
    std::vector<THashCache::TEntry>& entries = FCache.FEntries;
    // Written sorted and unique: anything else is not our file.
    if (entries.size() == FCount || !IsStoredKind(entry.Kind) || entry.LastSeen > FCache.FLastRun ||
        (!entries.empty() && !THashCache::KeyLess(entries.back(), entry))) {
        FState = THashCache::TStoredState::Damaged;
        return;
    }
    entries.push_back(entry);
}

// A file shorter than the header, a partial entry left over, too few entries or a wrong body CRC
// all count as damage. Any state but Whole empties the cache, so nothing partly read is taken,
// while OtherVersion stays distinct from Damaged for the caller.
THashCache::TStoredState THashCacheReader::Finish() {
    if (FState == THashCache::TStoredState::Whole &&
        (!FHeaderRead || !FPending.empty() || FCache.FEntries.size() != FCount ||
         ~FCrc != FBodyCrc))
        FState = THashCache::TStoredState::Damaged;
    if (FState != THashCache::TStoredState::Whole)
        FCache = {};
    return FState;
}

// The reader is given the full size, so ReadHeader's count check sees the true length; the whole
// buffer goes in as one piece.
std::optional<THashCache> THashCache::Decode(std::string_view bytes) {
    THashCacheReader reader(bytes.size());
    reader.Feed(bytes);
    if (reader.Finish() != THashCache::TStoredState::Whole)
        return std::nullopt;
    return reader.Take();
}

} // namespace quorvane
