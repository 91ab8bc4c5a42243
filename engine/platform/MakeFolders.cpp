#include "platform/MakeFolders.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

std::string MakeFolders(const std::string& folder, unsigned mode) {
    // One folder at a time relative to the one above, so that a folder tree of any depth can be
    // made (a move keeps the full path of a file found far below the path limit).
    int current = ::open(folder.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (current < 0)
        return "cannot create the folder " + folder + ": " + std::strerror(errno);
    for (std::size_t start = 0; start < folder.size();) {
        std::size_t end = folder.find('/', start);
        if (end == std::string::npos)
            end = folder.size();
        if (end == start) { // "/" at the start, or "//"
            ++start;
            continue;
        }
        const std::string name = folder.substr(start, end - start);
        int next = -1;
        if (::mkdirat(current, name.c_str(), static_cast<mode_t>(mode)) == 0 || errno == EEXIST)
            // An existing name must be a folder, or a link to one.
            next = ::openat(current, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int error = errno;
        ::close(current);
        if (next < 0)
            return "cannot create the folder " + folder.substr(0, end) + ": " +
                   std::strerror(error);
        current = next;
        start = end + 1;
    }
    ::close(current);
    return {};
}

} // namespace quorvane
