/*
 * Removes a name with unlinkat, letting AtLongPath open leading folders when the path exceeds the
 * limit.
 */
#include "platform/RemoveFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "platform/LongPathOpen.h"

namespace quorvane {

std::string RemoveFile(const std::string& fullName) {
    if (AtLongPath(fullName,
                   [](int folder, const char* rest) { return ::unlinkat(folder, rest, 0); }) != 0)
        return std::strerror(errno);
    return {};
}

} // namespace quorvane
