#include "platform/FileStamp.h"

#include <sys/stat.h>

namespace quorvane {
namespace {

int64_t Nanoseconds(const timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

std::optional<TFileStamp> StampOfFile(const std::string& fullName) {
    struct stat status {};
    if (::lstat(fullName.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return TFileStamp{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
                      static_cast<int64_t>(status.st_size), Nanoseconds(status.st_mtim),
                      Nanoseconds(status.st_ctim)};
}

} // namespace quorvane
