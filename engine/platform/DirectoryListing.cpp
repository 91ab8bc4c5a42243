/*
 * Implements the folder walker on POSIX. A TDirectory owns one DIR stream and does all its opens
 * and status lookups relative to that stream's descriptor through openat and fstatat. StatusOf
 * turns a struct stat into a TFileStatus, and the two kind helpers map stat modes and readdir
 * types onto TEntryKind. Each failure path returns an empty optional or false and leaves errno
 * from the failing call.
 */
#include "platform/DirectoryListing.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/LongPathOpen.h"

namespace quorvane {
namespace {

// O_DIRECTORY makes the open fail on anything that is not a folder, so callers get either a folder
// descriptor or -1.
int OpenFolderAt(int parent, const char* name, int extraFlags) {
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | extraFlags);
}

TEntryKind KindOfMode(mode_t mode) {
    if (S_ISDIR(mode))
        return TEntryKind::Folder;
    if (S_ISREG(mode))
        return TEntryKind::RegularFile;
    return TEntryKind::Other;
}

// DT_UNKNOWN stays apart from Other so a caller can fall back to EntryStatus on file systems that
// leave the type out; links, FIFOs, sockets and devices all become Other.
TEntryKind KindOfDirentType(unsigned char type) {
    switch (type) {
    case DT_DIR:
        return TEntryKind::Folder;
    case DT_REG:
        return TEntryKind::RegularFile;
    case DT_UNKNOWN:
        return TEntryKind::Unknown;
    default:
        return TEntryKind::Other;
    }
}

// Only whole seconds of the modification time are kept; Id pairs device and inode so that two
// paths to one file compare equal.
TFileStatus StatusOf(const struct stat& st) {
    TFileStatus status;
    status.Kind = KindOfMode(st.st_mode);
    status.Id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    status.Size = static_cast<int64_t>(st.st_size);
    status.ModifiedUnixSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    status.Links = static_cast<uint64_t>(st.st_nlink);
    return status;
}

} // namespace

std::optional<TFileStatus> LinkStatus(const std::string& path) {
    struct stat st;
    // AtLongPath supplies a folder descriptor and the rest of the path for fstatat to resolve;
    // AT_SYMLINK_NOFOLLOW reports a link itself rather than its target.
    if (AtLongPath(path, [&st](int folder, const char* rest) {
            return ::fstatat(folder, rest, &st, AT_SYMLINK_NOFOLLOW);
        }) != 0)
        return std::nullopt;
    return StatusOf(st);
}

// Leaves the source with a null stream, so its destructor closes nothing.
TDirectory::TDirectory(TDirectory&& other) noexcept
    : FStream(std::exchange(other.FStream, nullptr)) {}

TDirectory& TDirectory::operator=(TDirectory&& other) noexcept {
    // The self-check keeps a self-move from closing the stream it is about to keep.
    if (this != &other) {
        if (FStream)
            ::closedir(FStream);
        FStream = std::exchange(other.FStream, nullptr);
    }
    return *this;
}

TDirectory::~TDirectory() {
    if (FStream)
        ::closedir(FStream);
}

int TDirectory::Descriptor() const {
    return ::dirfd(FStream);
}

// On success the DIR stream takes over the descriptor and closedir later closes it. On failure
// fdopendir leaves the descriptor open, so it is closed here, and errno is restored because close
// may change it.
std::optional<TDirectory> TDirectory::FromDescriptor(int descriptor) {
    if (descriptor < 0)
        return std::nullopt;
    DIR* stream = ::fdopendir(descriptor);
    if (!stream) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return std::nullopt;
    }
    return TDirectory(stream);
}

std::optional<TDirectory> TDirectory::Open(const std::string& path) {
    // AT_FDCWD resolves a relative path against the working directory, and without O_NOFOLLOW a
    // final link is followed.
    return FromDescriptor(OpenFolderAt(AT_FDCWD, path.c_str(), 0));
}

std::optional<TDirectory> TDirectory::OpenChild(const char* name) const {
    // O_NOFOLLOW makes the open fail when the entry is a symbolic link, so a walk never enters a
    // folder through a link.
    return FromDescriptor(OpenFolderAt(Descriptor(), name, O_NOFOLLOW));
}

std::optional<TFileStatus> TDirectory::Status() const {
    struct stat st;
    if (::fstat(Descriptor(), &st) != 0)
        return std::nullopt;
    return StatusOf(st);
}

std::optional<TFileStatus> TDirectory::EntryStatus(const char* name) const {
    struct stat st;
    // AT_NO_AUTOMOUNT looks at an automount point without triggering the mount.
    if (::fstatat(Descriptor(), name, &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
        return std::nullopt;
    return StatusOf(st);
}

bool TDirectory::ReadEntries(const std::function<bool(const char*, TEntryKind)>& entry) {
    // readdir tells a failure from the end only by errno.
    for (;;) {
        // errno is cleared before every call: a null result with errno still zero is the end of
        // the listing, and anything else is a failure.
        errno = 0;
        const dirent* item = ::readdir(FStream);
        if (!item)
            return errno == 0;
        const char* name = item->d_name;
        // Matches exactly "." and ".."; names such as ".hidden" or "..x" are passed on.
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        // An early stop asked for by the callback is not a failure, so it also returns true.
        if (!entry(name, KindOfDirentType(item->d_type)))
            return true;
    }
}

} // namespace quorvane
