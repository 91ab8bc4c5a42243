/*
 * Wraps one reading of file contents with the hash cache: files are stamped before, cached
 * checksums and head CRCs are looked up by stamp, and after the reading the files are stamped
 * again so that only what still matches is recorded. FFiles, sorted by TFile address, carries each
 * file's state between calls, and Find reaches it by binary search. StampByFolder groups the
 * wanted files by their shared path object and stamps each group on ReadInParallel. The order of
 * calls is TakeCached or StampAll, then KnownHead and HeadRead while reading, then RecordRead,
 * which gives FFiles back and saves.
 */
#include "duplicates/CachedChecksums.h"

#include <algorithm>
#include <chrono>

#include "duplicates/HashFiles.h"

namespace quorvane {

void TCachedChecksums::Stamp(std::span<TFile* const> files, const std::function<bool()>& stopped) {
    // Wall-clock time of this stamping; RecordRead subtracts SettledAge from it to skip files
    // changed just before.
    FStampedAtNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    FFiles.assign(files.size(), {});
    for (std::size_t i = 0; i < files.size(); ++i)
        FFiles[i].File = files[i];
    // Sorted by the TFile's address so that Find can use lower_bound.
    std::sort(FFiles.begin(), FFiles.end(),
              [](const TStamped& a, const TStamped& b) { return a.File < b.File; });
    StampByFolder([](const TStamped&) { return true; },
                  [](TStamped& file, std::optional<TFileStamp> stamp) {
                      // A file that cannot be stamped stays unstamped, and is neither looked up
                      // nor recorded.
                      if (stamp) {
                          file.Stamp = *stamp;
                          file.Stamped = true;
                      }
                  },
                  stopped);
}

void TCachedChecksums::StampByFolder(
    const std::function<bool(const TStamped&)>& wanted,
    const std::function<void(TStamped&, std::optional<TFileStamp>)>& stamped,
    const std::function<bool()>& stopped) {
    // Indices into FFiles, so the groups refer to the records without copying them.
    std::vector<uint32_t> order;
    for (std::size_t i = 0; i < FFiles.size(); ++i)
        if (wanted(FFiles[i]))
            order.push_back(static_cast<uint32_t>(i));
    const auto folder = [this](uint32_t i) { return FFiles[i].File->SharedPath().get(); };
    // Grouped by the address of the shared path object, not its text; the stable sort keeps each
    // group's files in address order.
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return folder(a) < folder(b); });
    // For folders A, A, B this holds 0, 2 and then 3: group g spans starts[g] up to starts[g + 1],
    // and ReadInParallel gets two groups.
    std::vector<std::size_t> starts; // of each folder's files in `order`
    for (std::size_t i = 0; i < order.size(); ++i)
        if (i == 0 || folder(order[i]) != folder(order[i - 1]))
            starts.push_back(i);
    starts.push_back(order.size());
    ReadInParallel(
        starts.size() - 1,
        [&](std::size_t g) {
            // Made from the group's first file: every file of the group shares that folder, so one
            // stamper serves all their names.
            const TFolderStamper stamper(FFiles[order[starts[g]]].File->Path());
            for (std::size_t i = starts[g]; i < starts[g + 1]; ++i) {
                TStamped& file = FFiles[order[i]];
                // Called from several threads, but each call gets only its own record of FFiles.
                stamped(file, stamper.Stamp(file.File->Name));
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
    // Only files still lacking a checksum are stamped; the others stay out of FFiles, so KnownHead
    // and HeadRead pass them by.
    std::vector<TFile*> lacking;
    for (TFile* file : files)
        if (!file->Checksum.Known())
            lacking.push_back(file);
    Stamp(lacking, stopped);
    // Freed before the lookups.
    lacking = {};
    FCache.Use([&](THashCache& cache) {
        for (TStamped& stamped : FFiles) {
            // A size that moved since the search means other contents than the ones grouped; such
            // a file is not looked up.
            if (!stamped.Stamped || stamped.Stamp.Size != stamped.File->Size)
                continue;
            if (const std::optional<TChecksum> cached = cache.Find(stamped.Stamp, FMode)) {
                stamped.File->Checksum = *cached;
                // Found keeps RecordRead from recording the checksum back.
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
    // The cache is reached only inside Use, under THashCacheFile's mutex; head stays empty when
    // nothing is cached.
    FCache.Use([&](THashCache& cache) { head = cache.FindHead(stamped->Stamp); });
    return head;
}

void TCachedChecksums::HeadRead(const TFile& file, uint32_t crc) {
    // An unstamped file has no stamp to record its start under, so the CRC is dropped.
    if (TStamped* stamped = Find(file)) {
        stamped->Head = crc;
        stamped->HeadRead = true;
    }
}

void TCachedChecksums::RecordRead(const std::function<bool()>& stopped) {
    {
        const auto newChecksum = [](const TStamped& stamped) {
            const TChecksum& checksum = stamped.File->Checksum;
            // Checksums from the cache, and unreadable ones, are not recorded.
            return !stamped.Found && checksum.Known() && !checksum.IsUnreadable();
        };
        // Stamped again after the reading: what was read is of the contents the stamp stands for
        // only if nothing moved meanwhile.
        std::vector<uint8_t> unchanged(FFiles.size(), 0);
        StampByFolder(
            [&](const TStamped& file) {
                // Only files with something to record are stamped again.
                return file.Stamped && (newChecksum(file) || file.HeadRead);
            },
            [&](TStamped& file, std::optional<TFileStamp> stamp) {
                // A stamp that could not be taken compares unequal, so that file is not recorded.
                unchanged[static_cast<std::size_t>(&file - FFiles.data())] = stamp == file.Stamp;
            },
            stopped);
        // Stamped at 10,000,000,000 ns with a settled age of 2 s gives 8,000,000,000: a file
        // modified or changed at 8,500,000,000 is left out.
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
    // Save itself writes only when the cache has news, which finds made in TakeCached or KnownHead
    // count as too.
    FCache.Save();
}

} // namespace quorvane
