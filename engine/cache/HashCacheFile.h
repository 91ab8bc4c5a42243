#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cache/HashCache.h"
#include "platform/FileStamp.h"

namespace quorvane {

// The folder of this user's hash cache: $XDG_CACHE_HOME/quorvane/, or ~/.cache/quorvane/ when the
// variable is unset, empty or not an absolute path; empty when neither it nor HOME is set.
std::string HashCacheFolder();

// The hash cache as one program holds it, kept in FOLDER/hashes.bin with the lock file
// FOLDER/hashes.lock beside it.
//
// The file is read at first use and kept in memory. Each Save takes the lock, reads the file again
// if another program saved meanwhile, merges (THashCache::MergeWithStored), and replaces the file
// atomically, so that two programs saving at once lose neither's entries and no reader
// ever sees a torn file; the merged entries stay in memory for the next use.
//
// The cache only saves time, so its failures are never errors of a search: a damaged or truncated
// file, or one of another version, is ignored (and rewritten by the next save), a file that cannot
// be read or written is left alone, and each case leaves a note naming the file for the front end
// to show.
//
// Thread-safe: every call holds the object's mutex.
class THashCacheFile {
public:
    // A file changed less than this long before it was read is not recorded: file times move in
    // clock ticks of a few milliseconds, and a rewrite within the tick of the change before would
    // leave every key as it was. Seconds cover coarser file systems too.
    static constexpr std::chrono::nanoseconds kSettledAge = std::chrono::seconds(2);

    explicit THashCacheFile(std::string folder, std::chrono::nanoseconds settledAge = kSettledAge);
    THashCacheFile(const THashCacheFile&) = delete;
    THashCacheFile& operator=(const THashCacheFile&) = delete;

    const std::string& FileName() const { return FFileName; }
    std::chrono::nanoseconds SettledAge() const { return FSettledAge; }

    // Calls `use` with the entries, read from the file first if not yet.
    void Use(const std::function<void(THashCache&)>& use);
    // Merges with the file and writes it, when anything was found or recorded since the last save.
    void Save();
    // Empties the cache and its file. Throws std::runtime_error naming the file when it cannot be
    // written.
    void Clear();
    // The notes left since the last call, oldest first.
    std::vector<std::string> TakeNotes();

private:
    void LoadOnce();
    // Writes the entries over the file, and notes its stamp. The caller holds the lock file.
    void WriteFile();
    // What the file holds now; empty (with a note) when it is damaged, of another version or
    // cannot be read.
    THashCache ReadStored();

    std::mutex FMutex;
    const std::string FFolder;
    const std::string FFileName;
    const std::string FLockName;
    const std::chrono::nanoseconds FSettledAge;
    THashCache FCache;
    // The file's stamp when FCache was read from it or written to it: while it stays, a save
    // need not read the file again.
    std::optional<TFileStamp> FStoredStamp;
    bool FLoaded = false;
    std::vector<std::string> FNotes;
};

} // namespace quorvane
