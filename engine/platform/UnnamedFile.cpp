/*
 * Creates a file without a name in a folder with O_TMPFILE, then gives it a name by linking its
 * /proc/self/fd entry into place. NameUnnamedFileBeside tries names made of a prefix, the process
 * id and a shared counter until one is free.
 */
#include "platform/UnnamedFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "platform/LongPathOpen.h"

namespace quorvane {
namespace {

std::string ProcPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace

int OpenUnnamedFile(const std::string& folder) {
    const int fd = AtLongPath(folder, [](int parent, const char* rest) {
        return ::openat(parent, rest, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    });
    // An fd with no visible /proc entry could never be named by NameUnnamedFile, so it is closed
    // and reported as ENOENT.
    if (fd >= 0 && ::access(ProcPath(fd).c_str(), F_OK) != 0) {
        ::close(fd);
        errno = ENOENT;
        return -1;
    }
    return fd;
}

int NameUnnamedFile(int fd, const std::string& name) {
    // Linking through /proc needs no privilege, unlike AT_EMPTY_PATH.
    const std::string procPath = ProcPath(fd);
    if (AtLongPath(name, [&procPath](int folder, const char* rest) {
            return ::linkat(AT_FDCWD, procPath.c_str(), folder, rest, AT_SYMLINK_FOLLOW);
        }) == 0)
        return 0;
    return errno;
}

int NameUnnamedFileBeside(int fd, const std::string& prefix, std::string& name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0;; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%x.%x", static_cast<unsigned>(::getpid()),
                      counter.fetch_add(1));
        name = prefix + suffix;
        const int error = NameUnnamedFile(fd, name);
        if (error == 0)
            return 0;
        // Only a taken name is tried again, at most 101 tries in all (attempts 0 to 100); name is
        // cleared so it never holds a name that was not given.
        if (error != EEXIST || attempt == 100) {
            name.clear();
            return error;
        }
    }
}

} // namespace quorvane
