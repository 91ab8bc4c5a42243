/*
 * Builds TFileStamp values from stat results, either by full name or relative to a folder
 * descriptor opened once by TFolderStamper. Both paths do not follow symbolic links and share
 * StampOfStatus.
 */
#include "platform/FileStamp.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

namespace quorvane {
namespace {

int64_t Nanoseconds(const timespec& time) {
    // Example: 3 s and 250 ns give 3'000'000'250.
    return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

std::optional<TFileStamp> StampOfStatus(const struct stat& status) {
    // A symbolic link is reported as itself, not its target, so it gets no stamp either.
    if (!S_ISREG(status.st_mode))
        return std::nullopt;
    return TFileStamp{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
                      static_cast<int64_t>(status.st_size), Nanoseconds(status.st_mtim),
                      Nanoseconds(status.st_ctim)};
}

} // namespace

std::optional<TFileStamp> StampOfFile(const std::string& fullName) {
    struct stat status {};
    if (::lstat(fullName.c_str(), &status) != 0)
        return std::nullopt;
    return StampOfStatus(status);
}

TFolderStamper::TFolderStamper(std::string folder)
    : FFolder(std::move(folder)),
      FFolderFd(::open(FFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

std::optional<TFileStamp> TFolderStamper::Stamp(const std::string& name) const {
    // When the folder could not be opened, the joined name relies on FFolder ending with a slash.
    if (FFolderFd.Get() < 0)
        return StampOfFile(FFolder + name);
    struct stat status {};
    if (::fstatat(FFolderFd.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return StampOfStatus(status);
}

} // namespace quorvane
