/*
 * Finds this user's cache folder and keeps one program's copy of the hash cache in step with
 * hashes.bin. Use loads the file once under the mutex, noting its stamp first. Save and Clear take
 * the lock file; Save compares the file's stamp with the noted one to choose between StartNextRun
 * and a merge with a fresh read. WriteFile replaces the file through an atomic writer and notes
 * the new stamp. Failures become notes for TakeNotes, except in Clear, which lets them out.
 */
#include "cache/HashCacheFile.h"

#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileLock.h"
#include "platform/MakeFolders.h"

namespace quorvane {

std::string HashCacheFolder() {
    // Relative values are to be ignored, as the XDG base directory rules say.
    if (const char* cacheHome = std::getenv("XDG_CACHE_HOME"); cacheHome && *cacheHome == '/') {
        std::string folder = cacheHome;
        // A slash is added only when missing, so "/c/" and "/c" both give "/c/quorvane/".
        return folder + (folder.ends_with('/') ? "" : "/") + "quorvane/";
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return {};
    std::string folder = home;
    return folder + (folder.ends_with('/') ? "" : "/") + ".cache/quorvane/";
}

// An empty folder leaves both names empty; LoadOnce, Save and Clear check the folder before
// touching either.
THashCacheFile::THashCacheFile(std::string folder, std::chrono::nanoseconds settledAge)
    : FFolder(std::move(folder)), FFileName(FFolder.empty() ? "" : FFolder + "hashes.bin"),
      FLockName(FFolder.empty() ? "" : FFolder + "hashes.lock"), FSettledAge(settledAge) {}

void THashCacheFile::Use(const std::function<void(THashCache&)>& use) {
    std::lock_guard lock(FMutex);
    LoadOnce();
    use(FCache);
}

void THashCacheFile::LoadOnce() {
    if (FLoaded)
        return;
    // Set before the read, so a failed read is not tried again at each use: the cache stays empty
    // for this program.
    FLoaded = true;
    if (FFolder.empty()) {
        FNotes.push_back("The hash cache is not used: neither XDG_CACHE_HOME nor HOME is set.");
        return;
    }
    // Without the lock: the file is always replaced whole, never written in place.
    // Stamped before it is read: a file replaced in between then looks changed at the save.
    FStoredStamp = StampOfFile(FFileName);
    FCache = ReadStored();
}

THashCache THashCacheFile::ReadStored() {
    // In pieces: the file need not be held whole beside its entries.
    uint64_t size = 0;
    std::optional<THashCacheReader> reader;
    try {
        // The reader is made at the first piece, with the size `size` holds by then, so its
        // entries take their room once.
        const bool present = ReadFilePiecesIfPresent(FFileName, size, [&](std::string_view piece) {
            if (!reader)
                reader.emplace(size);
            reader->Feed(piece);
        });
        // A missing file is just an empty cache, with no note.
        if (!present)
            return {};
    } catch (const std::exception& error) {
        FNotes.push_back(std::string("The hash cache is not used: ") + error.what());
        return {};
    }
    if (!reader)
        reader.emplace(size); // an empty file
    switch (reader->Finish()) {
    case THashCache::TStoredState::Whole:
        return reader->Take();
    case THashCache::TStoredState::OtherVersion:
        FNotes.push_back("The hash cache " + FFileName +
                         " was written by another version: it is ignored and will be rebuilt.");
        return {};
    case THashCache::TStoredState::Damaged:
        break;
    }
    FNotes.push_back("The hash cache " + FFileName +
                     " is damaged: it is ignored and will be rebuilt.");
    return {};
}

void THashCacheFile::Save() {
    std::lock_guard lock(FMutex);
    // Nothing new since the last merge: the file already holds it all, so neither the lock nor a
    // write is needed.
    if (FFolder.empty() || !FCache.HasNews())
        return;
    try {
        if (const std::string failure = MakeFolders(FFolder, 0700); !failure.empty())
            throw std::runtime_error(failure);
        // Held to the end of the try block, over the stamp check, the read and the write, so no
        // other save lands between them.
        TExclusiveFileLock fileLock(FLockName);
        // An unchanged stamp means the file holds what FCache held after its last read or write;
        // otherwise another program saved, or the file went, and it is read and merged.
        if (StampOfFile(FFileName) == FStoredStamp)
            FCache.StartNextRun();
        else
            FCache.MergeWithStored(ReadStored());
        WriteFile();
    } catch (const std::exception& error) {
        FNotes.push_back(std::string("The hash cache could not be saved: ") + error.what());
    }
}

void THashCacheFile::Clear() {
    std::lock_guard lock(FMutex);
    FCache.Clear();
    // Marked loaded so a later Use does not read entries over the cleared ones.
    FLoaded = true;
    if (FFolder.empty())
        return;
    if (const std::string failure = MakeFolders(FFolder, 0700); !failure.empty())
        throw std::runtime_error(failure);
    TExclusiveFileLock fileLock(FLockName);
    WriteFile();
}

void THashCacheFile::WriteFile() {
    // Reset first: if the write throws, the next save does not trust the old stamp and reads the
    // file again.
    FStoredStamp.reset();
    TAtomicFileWriter out(FFileName);
    FCache.Encode([&out](std::string_view bytes) { out.Write(bytes); });
    out.Commit();
    // Taken after the commit, so the next Save knows the file as its own.
    FStoredStamp = StampOfFile(FFileName);
}

std::vector<std::string> THashCacheFile::TakeNotes() {
    std::lock_guard lock(FMutex);
    return std::exchange(FNotes, {});
}

} // namespace quorvane
