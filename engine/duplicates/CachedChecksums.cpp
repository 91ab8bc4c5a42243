#include "duplicates/CachedChecksums.h"

#include <algorithm>
#include <chrono>

#include "duplicates/HashFiles.h"

namespace quorvane {

void TCachedChecksums::Stamp(std::span<TFile* const> files, const std::function<bool()>& stopped) {
    FStampedAtNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    FFiles.assign(files.begin(), files.end());
    FStamps.assign(files.size(), std::nullopt);
    ReadInParallel(
        files.size(), [this](std::size_t i) { FStamps[i] = StampOfFile(FFiles[i]->FullName()); },
        stopped);
}

void TCachedChecksums::TakeCached(std::span<TFile* const> files,
                                  const std::function<bool()>& stopped) {
    std::vector<TFile*> lacking;
    for (TFile* file : files)
        if (!file->Checksum.Known())
            lacking.push_back(file);
    Stamp(lacking, stopped);
    // The files found need no recording: only the others stay.
    std::size_t kept = 0;
    FCache.Use([&](THashCache& cache) {
        for (std::size_t i = 0; i < FFiles.size(); ++i) {
            std::optional<TChecksum> cached;
            // The stamp's size is the file's now; the record's is what the search saw, which
            // the sort went by.
            if (FStamps[i] && FStamps[i]->Size == FFiles[i]->Size)
                cached = cache.Find(*FStamps[i], FMode);
            if (cached) {
                FFiles[i]->Checksum = *cached;
            } else {
                FFiles[kept] = FFiles[i];
                FStamps[kept] = FStamps[i];
                ++kept;
            }
        }
    });
    FFiles.resize(kept);
    FStamps.resize(kept);
}

void TCachedChecksums::StampAll(std::span<TFile* const> files,
                                const std::function<bool()>& stopped) {
    Stamp(files, stopped);
}

void TCachedChecksums::RecordRead(const std::function<bool()>& stopped) {
    {
        std::vector<std::optional<TFileStamp>> after(FFiles.size());
        ReadInParallel(
            FFiles.size(),
            [&](std::size_t i) {
                const TChecksum& checksum = FFiles[i]->Checksum;
                if (FStamps[i] && checksum.Known() && !checksum.IsUnreadable())
                    after[i] = StampOfFile(FFiles[i]->FullName());
            },
            stopped);
        const int64_t settledBefore = FStampedAtNs - FCache.SettledAge().count();
        FCache.Use([&](THashCache& cache) {
            for (std::size_t i = 0; i < FFiles.size(); ++i)
                if (after[i] && *after[i] == *FStamps[i] &&
                    std::max(after[i]->ModifiedNs, after[i]->ChangedNs) <= settledBefore)
                    cache.Record(*FStamps[i], FMode, FFiles[i]->Checksum);
        });
    }
    // Given back before the save, which needs room of its own for the merge and the file.
    FFiles = {};
    FStamps = {};
    FCache.Save();
}

} // namespace quorvane
