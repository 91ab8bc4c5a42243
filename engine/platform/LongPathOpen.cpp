/*
 * Runs *at calls on paths of any length. AtLongPath tries the whole path first, then opens it
 * folder stretch by folder stretch, each relative to the last. It leaves at most one folder
 * descriptor open at a time and closes it before returning.
 */
#include "platform/LongPathOpen.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <unistd.h>

namespace quorvane {

int AtLongPath(const std::string& path,
               const std::function<int(int folder, const char* rest)>& call) {
    const int result = call(AT_FDCWD, path.c_str());
    // Only ENAMETOOLONG starts the walk; any other result passes through with errno as the call
    // left it.
    if (result >= 0 || errno != ENAMETOOLONG)
        return result;

    int folder = AT_FDCWD;
    const auto closeFolder = [&folder] {
        if (folder != AT_FDCWD) {
            // Closing keeps errno, so the error that ended the walk is the one reported.
            const int saved = errno;
            ::close(folder);
            errno = saved;
        }
    };
    std::size_t start = 0;
    // Example with PATH_MAX 4096: for a 5000-byte path whose last slash at or before index 4094 is
    // at 4000, bytes 0..4000 are opened and the call gets the 999 bytes left.
    while (path.size() - start >= PATH_MAX) {
        // The longest stretch that ends with "/" and still fits the limit with its zero byte.
        const std::size_t cut = path.rfind('/', start + PATH_MAX - 2);
        if (cut == std::string::npos || cut < start) { // one name alone is too long
            closeFolder();
            errno = ENAMETOOLONG;
            return -1;
        }
        const std::string stretch = path.substr(start, cut - start + 1);
        const int next = ::openat(folder, stretch.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        closeFolder();
        if (next < 0)
            return -1;
        folder = next;
        start = cut + 1;
    }
    const int done = call(folder, path.c_str() + start);
    closeFolder();
    return done;
}

int OpenLongPath(const std::string& path, int flags) {
    return AtLongPath(
        path, [flags](int folder, const char* rest) { return ::openat(folder, rest, flags); });
}

} // namespace quorvane
