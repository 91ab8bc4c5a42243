#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/FileDescriptor.h"

namespace quorvane {

// What the file system says about a file's identity and its last change, enough to tell without
// reading it whether its contents may differ from an earlier look: a rewrite of the same size that
// puts the modification time back still moves the change time, which no user call can set.
struct TFileStamp {
    uint64_t Device = 0;
    uint64_t Inode = 0;
    int64_t Size = 0;
    int64_t ModifiedNs = 0; // since the epoch
    int64_t ChangedNs = 0;  // since the epoch
    friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

// The stamp of a regular file (a symbolic link is not followed); none when the name is not a
// regular file or cannot be looked at.
std::optional<TFileStamp> StampOfFile(const std::string& fullName);

// A folder opened to stamp files in it by name: its path is walked once, not once per file. When
// it cannot be opened, each file is stamped by its full name.
class TFolderStamper {
public:
    // `folder` ends with a slash.
    explicit TFolderStamper(std::string folder);
    std::optional<TFileStamp> Stamp(const std::string& name) const;

private:
    std::string FFolder;
    TFileDescriptor FFolderFd;
};

} // namespace quorvane
