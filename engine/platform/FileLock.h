#pragma once

#include <string>

namespace quorvane {

// Holds an exclusive advisory lock (flock) on a lock file, created when missing, from construction
// to destruction: programs that take it around a read-modify-write of a shared file never
// interleave their steps. Waits while another holder has it. Throws std::runtime_error naming the
// lock file when it cannot be opened or locked.
class TExclusiveFileLock {
public:
    explicit TExclusiveFileLock(const std::string& lockFileName);
    TExclusiveFileLock(const TExclusiveFileLock&) = delete;
    TExclusiveFileLock& operator=(const TExclusiveFileLock&) = delete;
    ~TExclusiveFileLock();

private:
    int FFd;
};

} // namespace quorvane
