/*
 * Holds an exclusive flock on a lock file, created with mode 0600 when missing, for the life of
 * TExclusiveFileLock. The descriptor is kept in FFd until the destructor closes it.
 */
#include "platform/FileLock.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/FileDescriptor.h"

namespace quorvane {

TExclusiveFileLock::TExclusiveFileLock(const std::string& lockFileName) {
    TFileDescriptor fd(::open(lockFileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    const auto fail = [&lockFileName](int error) {
        throw std::runtime_error("Unable to lock " + lockFileName + ": " + std::strerror(error));
    };
    if (fd.Get() < 0)
        fail(errno);
    // The wait can be cut short by a signal: EINTR retries, and any other error throws.
    while (::flock(fd.Get(), LOCK_EX) != 0)
        if (errno != EINTR)
            fail(errno);
    // The descriptor leaves fd only once the lock is held.
    FFd = fd.Release();
}

TExclusiveFileLock::~TExclusiveFileLock() {
    // Closing the descriptor releases the lock.
    ::close(FFd);
}

} // namespace quorvane
