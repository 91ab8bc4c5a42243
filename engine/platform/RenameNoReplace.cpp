/*
 * Renames between two paths of any length by nesting one AtLongPath walk inside another.
 * RenameNoReplace uses renameat2 with RENAME_NOREPLACE. Where the file system rejects that flag,
 * it links the file under the new name and then unlinks the old one. Both functions return errno
 * values, not -1.
 */
#include "platform/RenameNoReplace.h"

#include <cerrno>
#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

#include "platform/LongPathOpen.h"

namespace quorvane {
namespace {

// Runs a call taking two folder-relative names, each of any length.
int AtLongPaths(const std::string& from, const std::string& to,
                const std::function<int(int, const char*, int, const char*)>& call) {
    // The source walk's folder stays open while the target walk runs, so both descriptors are
    // valid when the call is made.
    return AtLongPath(from, [&](int fromFolder, const char* fromRest) {
        return AtLongPath(to, [&](int toFolder, const char* toRest) {
            return call(fromFolder, fromRest, toFolder, toRest);
        });
    });
}

} // namespace

int RenameLongPaths(const std::string& from, const std::string& to) {
    return AtLongPaths(from, to,
                       [](int fromFolder, const char* fromRest, int toFolder, const char* toRest) {
                           return ::renameat(fromFolder, fromRest, toFolder, toRest);
                       }) == 0
               ? 0
               : errno;
}

int RenameNoReplace(const std::string& from, const std::string& to) {
    const int renamed = AtLongPaths(
        from, to, [](int fromFolder, const char* fromRest, int toFolder, const char* toRest) {
            return ::renameat2(fromFolder, fromRest, toFolder, toRest, RENAME_NOREPLACE);
        });
    if (renamed == 0)
        return 0;
    // EINVAL is taken to mean the flag is unsupported; every other error, EEXIST included, is
    // returned as it is.
    if (errno != EINVAL)
        return errno;
    // A file system without the flag: a hard link fails just as atomically on an existing name.
    if (AtLongPaths(from, to,
                    [](int fromFolder, const char* fromRest, int toFolder, const char* toRest) {
                        return ::linkat(fromFolder, fromRest, toFolder, toRest, 0);
                    }) != 0)
        return errno;
    const auto unlinkName = [](int folder, const char* rest) {
        return ::unlinkat(folder, rest, 0);
    };
    // Both names now exist. If the old one cannot be removed, the new link is undone and the
    // unlink's error is returned.
    if (AtLongPath(from, unlinkName) != 0) {
        const int error = errno;
        AtLongPath(to, unlinkName);
        return error;
    }
    return 0;
}

} // namespace quorvane
