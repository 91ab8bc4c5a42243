#include "platform/RenameNoReplace.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "platform/LongPathOpen.h"

namespace quorvane {

int RenameNoReplace(const std::string& from, const std::string& to) {
    const int renamed = AtLongPath(from, [&to](int folder, const char* rest) {
        return ::renameat2(folder, rest, AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    });
    if (renamed == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    // A file system without the flag: a hard link fails just as atomically on an existing name.
    if (AtLongPath(from, [&to](int folder, const char* rest) {
            return ::linkat(folder, rest, AT_FDCWD, to.c_str(), 0);
        }) != 0)
        return errno;
    if (AtLongPath(from,
                   [](int folder, const char* rest) { return ::unlinkat(folder, rest, 0); }) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return error;
    }
    return 0;
}

} // namespace quorvane
