#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "cache/HashCacheFile.h"
#include "duplicates/CompareMode.h"
#include "platform/FileStamp.h"
#include "search/FilList.h"

namespace quorvane {

// The hash cache around one reading of files' contents under a compare mode.
//
// Before the reading, each file is stamped; TakeCached also gives a file the checksum the cache
// holds for its stamp, and KnownHead gives the CRC-32 of its start. After it, RecordRead keeps the
// checksums computed from the files' contents and the starts told by HeadRead, but only of files
// whose stamp is still the one taken before: a file changed while it was read has a checksum of
// neither its old nor its new contents; nor is a file changed shortly before it was stamped
// (THashCacheFile::kSettledAge). Files are stamped on a few threads; `stopped` as for
// ReadInParallel (files not stamped are neither looked up nor recorded).
class TCachedChecksums {
public:
    TCachedChecksums(THashCacheFile& cache, TCompareMode mode) : FCache(cache), FMode(mode) {}

    // Stamps the files that lack a checksum and gives those the cache knows theirs.
    void TakeCached(std::span<TFile* const> files, const std::function<bool()>& stopped);
    // Stamps the files without looking them up: their checksums are to be read afresh.
    void StampAll(std::span<TFile* const> files, const std::function<bool()>& stopped);
    // The CRC-32 of the first HeadSize bytes the cache holds for a stamped file, if any.
    std::optional<uint32_t> KnownHead(const TFile& file);
    // Keeps the CRC-32 of the first HeadSize bytes read from a stamped file, for RecordRead.
    void HeadRead(const TFile& file, uint32_t crc);
    // Records the stamped files that now have a checksum of their contents, and the starts told,
    // of files unchanged since stamped, then saves the cache.
    void RecordRead(const std::function<bool()>& stopped);

private:
    struct TStamped {
        TFile* File = nullptr;
        TFileStamp Stamp;
        uint32_t Head = 0;
        bool Stamped = false;  // the file could be stamped
        bool Found = false;    // its checksum came from the cache: nothing to record
        bool HeadRead = false; // Head was read from the file
    };
    void Stamp(std::span<TFile* const> files, const std::function<bool()>& stopped);
    // Calls `stamped` with each file's stamp now (those `wanted`), stamping the files of one folder
    // together from the folder.
    void StampByFolder(const std::function<bool(const TStamped&)>& wanted,
                       const std::function<void(TStamped&, std::optional<TFileStamp>)>& stamped,
                       const std::function<bool()>& stopped);
    TStamped* Find(const TFile& file);

    THashCacheFile& FCache;
    const TCompareMode FMode;
    std::vector<TStamped> FFiles; // by address of the record, to look files up
    int64_t FStampedAtNs = 0;     // since the epoch
};

} // namespace quorvane
