#include "cache/HashCache.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <tuple>

#include "duplicates/Crc.h"
#include "platform/HexText.h"

namespace quorvane {
namespace {

constexpr std::string_view kMagic = "QVHCACHE";
constexpr uint32_t kVersion = 1;
// Magic, version, last run, entry count, body CRC-32, and 4 bytes kept zero.
constexpr std::size_t kHeaderSize = 8 + 4 + 4 + 8 + 4 + 4;
// Device, inode, size, modification and change time, last run seen, mode, 16 checksum bytes.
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

TChecksum ChecksumFromBytes(TCompareMode mode, const std::array<uint8_t, 16>& bytes) {
    if (mode == cmCrc)
        return TChecksum::FromCrc32(uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 |
                                    uint32_t{bytes[2]} << 8 | uint32_t{bytes[3]});
    return TChecksum::FromDigest(bytes);
}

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

uint32_t BodyCrc(std::string_view body) {
    return ~UpdateCrc32(body.data(), body.size(), 0xFFFFFFFFu);
}

} // namespace

bool THashCache::KeyLess(const TEntry& a, const TEntry& b) {
    return std::tie(a.Stamp.Device, a.Stamp.Inode, a.Mode) <
           std::tie(b.Stamp.Device, b.Stamp.Inode, b.Mode);
}

void THashCache::Settle() {
    if (FRecorded.empty())
        return;
    // The records go after the entries, in the order they came: after a stable sort the last of
    // each key is the newest, and is the one kept, in place.
    std::vector<TEntry> all = std::move(FEntries);
    all.reserve(all.size() + FRecorded.size());
    all.insert(all.end(), FRecorded.begin(), FRecorded.end());
    FRecorded = {};
    std::stable_sort(all.begin(), all.end(), KeyLess);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (i + 1 == all.size() || KeyLess(all[i], all[i + 1]))
            all[kept++] = all[i];
    all.resize(kept);
    FEntries = std::move(all);
}

std::optional<TChecksum> THashCache::Find(const TFileStamp& stamp, TCompareMode mode) {
    if (!IsCachedMode(mode))
        return std::nullopt;
    Settle();
    TEntry probe;
    probe.Stamp = stamp;
    probe.Mode = static_cast<uint8_t>(mode);
    const auto found = std::lower_bound(FEntries.begin(), FEntries.end(), probe, KeyLess);
    if (found == FEntries.end() || KeyLess(probe, *found) || !(found->Stamp == stamp))
        return std::nullopt;
    found->Touched = true;
    FNews = true;
    return found->Checksum;
}

void THashCache::Record(const TFileStamp& stamp, TCompareMode mode, const TChecksum& checksum) {
    if (!IsCachedMode(mode) || !FitsMode(checksum, mode))
        return;
    FRecorded.push_back({stamp, 0, static_cast<uint8_t>(mode), true, checksum});
    FNews = true;
}

std::size_t THashCache::Count() {
    Settle();
    return FEntries.size();
}

void THashCache::Clear() {
    FEntries.clear();
    FEntries.shrink_to_fit();
    FRecorded.clear();
    FNews = false;
}

void THashCache::MergeWithStored(THashCache stored) {
    Settle();
    const uint32_t run = std::max(FLastRun, stored.FLastRun) + 1;
    std::vector<TEntry> touched;
    for (TEntry& entry : FEntries)
        if (entry.Touched)
            touched.push_back(entry);
    FEntries = std::move(stored.FEntries);
    for (TEntry& entry : FEntries)
        entry.Touched = false;
    for (TEntry& entry : touched)
        entry.LastSeen = run;
    FRecorded = std::move(touched);
    Settle();
    for (TEntry& entry : FEntries)
        entry.Touched = false;
    FLastRun = run;
    FNews = false;
    ApplyBounds();
}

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
    Settle();
    // One buffer: the header's place first, filled in once the body's CRC is known.
    std::string out(kHeaderSize, '\0');
    out.reserve(kHeaderSize + FEntries.size() * kEntrySize);
    for (const TEntry& entry : FEntries) {
        PutLittleEndian(out, entry.Stamp.Device, 8);
        PutLittleEndian(out, entry.Stamp.Inode, 8);
        PutLittleEndian(out, static_cast<uint64_t>(entry.Stamp.Size), 8);
        PutLittleEndian(out, static_cast<uint64_t>(entry.Stamp.ModifiedNs), 8);
        PutLittleEndian(out, static_cast<uint64_t>(entry.Stamp.ChangedNs), 8);
        PutLittleEndian(out, entry.LastSeen, 4);
        out += static_cast<char>(entry.Mode);
        const std::array<uint8_t, 16> bytes = ChecksumBytes(entry.Checksum);
        out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::string header(kMagic);
    PutLittleEndian(header, kVersion, 4);
    PutLittleEndian(header, FLastRun, 4);
    PutLittleEndian(header, FEntries.size(), 8);
    PutLittleEndian(header, BodyCrc(std::string_view(out).substr(kHeaderSize)), 4);
    PutLittleEndian(header, 0, 4);
    out.replace(0, kHeaderSize, header);
    return out;
}

std::optional<THashCache> THashCache::Decode(std::string_view bytes) {
    if (bytes.size() < kHeaderSize || bytes.substr(0, kMagic.size()) != kMagic)
        return std::nullopt;
    const char* header = bytes.data() + kMagic.size();
    if (GetLittleEndian(header, 4) != kVersion)
        return std::nullopt;
    const uint64_t count = GetLittleEndian(header + 8, 8);
    const std::string_view body = bytes.substr(kHeaderSize);
    if (count > body.size() / kEntrySize || body.size() != count * kEntrySize ||
        GetLittleEndian(header + 16, 4) != BodyCrc(body))
        return std::nullopt;
    THashCache cache;
    cache.FLastRun = static_cast<uint32_t>(GetLittleEndian(header + 4, 4));
    cache.FEntries.reserve(count);
    for (const char* in = body.data(); in < body.data() + body.size(); in += kEntrySize) {
        TEntry entry;
        entry.Stamp = {GetLittleEndian(in, 8), GetLittleEndian(in + 8, 8),
                       static_cast<int64_t>(GetLittleEndian(in + 16, 8)),
                       static_cast<int64_t>(GetLittleEndian(in + 24, 8)),
                       static_cast<int64_t>(GetLittleEndian(in + 32, 8))};
        entry.LastSeen = static_cast<uint32_t>(GetLittleEndian(in + 40, 4));
        entry.Mode = static_cast<uint8_t>(in[44]);
        if (!IsCachedMode(static_cast<TCompareMode>(entry.Mode)) || entry.LastSeen > cache.FLastRun)
            return std::nullopt;
        std::array<uint8_t, 16> checksum;
        std::memcpy(checksum.data(), in + 45, checksum.size());
        entry.Checksum = ChecksumFromBytes(static_cast<TCompareMode>(entry.Mode), checksum);
        if (!cache.FEntries.empty() && !KeyLess(cache.FEntries.back(), entry))
            return std::nullopt; // written sorted and unique: anything else is not our file
        cache.FEntries.push_back(entry);
    }
    return cache;
}

} // namespace quorvane
