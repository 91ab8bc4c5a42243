#include "duplicates/CachedChecksums.h"

#include <algorithm>
#include <chrono>

#include "duplicates/HashFiles.h"

namespace quorvane {

void TCachedChecksums::Stamp(std::span<TFile* const> files, const std::function<bool()>& stopped) {
    FStampedAtNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    FFiles.assign(files.size(), {});
    for (std::size_t i = 0; i < files.size(); ++i)
        FFiles[i].File = files[i];
    std::sort(FFiles.begin(), FFiles.end(),
              [](const TStamped& a, const TStamped& b) { return a.File < b.File; });
    ReadInParallel(
        FFiles.size(),
        [this](std::size_t i) {
            if (const std::optional<TFileStamp> stamp = StampOfFile(FFiles[i].File->FullName())) {
                FFiles[i].Stamp = *stamp;
                FFiles[i].Stamped = true;
            }
        },
        stopped);
}

TCachedChecksums::TStamped* TCachedChecksums::Find(const TFile& file) {
    const auto found =
        std::lower_bound(FFiles.begin(), FFiles.end(), &file,
                         [](const TStamped& stamped, const TFile* f) { return stamped.File < f; });
    // The stamp's size is the file's now; the record's is what the search saw, which the sort
    // went by.
    if (found == FFiles.end() || found->File != &file || !found->Stamped ||
        found->Stamp.Size != file.Size)
        return nullptr;
    return &*found;
}

void TCachedChecksums::TakeCached(std::span<TFile* const> files,
                                  const std::function<bool()>& stopped) {
    std::vector<TFile*> lacking;
    for (TFile* file : files)
        if (!file->Checksum.Known())
            lacking.push_back(file);
    Stamp(lacking, stopped);
    lacking = {};
    FCache.Use([&](THashCache& cache) {
        for (TStamped& stamped : FFiles) {
            if (!stamped.Stamped || stamped.Stamp.Size != stamped.File->Size)
                continue;
            if (const std::optional<TChecksum> cached = cache.Find(stamped.Stamp, FMode)) {
                stamped.File->Checksum = *cached;
                stamped.Found = true;
            }
        }
    });
}

void TCachedChecksums::StampAll(std::span<TFile* const> files,
                                const std::function<bool()>& stopped) {
    Stamp(files, stopped);
}

std::optional<uint32_t> TCachedChecksums::KnownHead(const TFile& file) {
    const TStamped* stamped = Find(file);
    if (!stamped)
        return std::nullopt;
    std::optional<uint32_t> head;
    FCache.Use([&](THashCache& cache) { head = cache.FindHead(stamped->Stamp); });
    return head;
}

void TCachedChecksums::HeadRead(const TFile& file, uint32_t crc) {
    if (TStamped* stamped = Find(file)) {
        stamped->Head = crc;
        stamped->HeadRead = true;
    }
}

void TCachedChecksums::RecordRead(const std::function<bool()>& stopped) {
    {
        const auto newChecksum = [](const TStamped& stamped) {
            const TChecksum& checksum = stamped.File->Checksum;
            return !stamped.Found && checksum.Known() && !checksum.IsUnreadable();
        };
        // Stamped again after the reading: what was read is of the contents the stamp stands for
        // only if nothing moved meanwhile.
        std::vector<uint8_t> unchanged(FFiles.size(), 0);
        ReadInParallel(
            FFiles.size(),
            [&](std::size_t i) {
                const TStamped& stamped = FFiles[i];
                if (stamped.Stamped && (newChecksum(stamped) || stamped.HeadRead))
                    unchanged[i] = StampOfFile(stamped.File->FullName()) == stamped.Stamp;
            },
            stopped);
        const int64_t settledBefore = FStampedAtNs - FCache.SettledAge().count();
        std::size_t records = 0;
        for (std::size_t i = 0; i < FFiles.size(); ++i) {
            const TStamped& stamped = FFiles[i];
            unchanged[i] = unchanged[i] && std::max(stamped.Stamp.ModifiedNs,
                                                    stamped.Stamp.ChangedNs) <= settledBefore;
            if (unchanged[i])
                records += (newChecksum(stamped) ? 1 : 0) + (stamped.HeadRead ? 1 : 0);
        }
        FCache.Use([&](THashCache& cache) {
            cache.ReserveRecords(records);
            for (std::size_t i = 0; i < FFiles.size(); ++i) {
                const TStamped& stamped = FFiles[i];
                if (!unchanged[i])
                    continue;
                if (newChecksum(stamped))
                    cache.Record(stamped.Stamp, FMode, stamped.File->Checksum);
                if (stamped.HeadRead)
                    cache.RecordHead(stamped.Stamp, stamped.Head);
            }
        });
    }
    // Given back before the save, which needs room of its own for the merge and the file.
    FFiles = {};
    FCache.Save();
}

} // namespace quorvane
