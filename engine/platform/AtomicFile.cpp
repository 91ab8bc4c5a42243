/*
 * Whole-file helpers built on the atomic writer and a raw read loop. WriteFileAtomically hands the
 * contents to TAtomicFileWriter and commits them. Both whole-file readers go through
 * ReadFilePiecesIfPresent, which streams 64 KiB pieces to a callback. ReadWholeFile turns an
 * absent file into an exception, while ReadFileIfPresent turns it into an empty result.
 */
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomicFileWriter.h"
#include "platform/FileDescriptor.h"

namespace quorvane {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& fileName, int error) {
    throw std::runtime_error(what + " " + fileName + ": " + std::strerror(error));
}

} // namespace

void WriteFileAtomically(const std::string& fileName, std::string_view contents) {
    TAtomicFileWriter writer(fileName);
    writer.Write(contents);
    writer.Commit();
}

std::string ReadWholeFile(const std::string& fileName) {
    std::optional<std::string> contents = ReadFileIfPresent(fileName);
    if (!contents)
        Fail("Unable to read", fileName, ENOENT);
    return std::move(*contents);
}

std::optional<std::string> ReadFileIfPresent(const std::string& fileName) {
    std::string contents;
    uint64_t size = 0;
    // Sized up front: a large file read in growing steps would briefly take twice its size.
    if (!ReadFilePiecesIfPresent(fileName, size, [&](std::string_view piece) {
            // `size` is set before the first piece, so the first call reserves room for the whole
            // file; when fstat failed it stays 0 and the string grows as usual.
            if (contents.empty())
                contents.reserve(static_cast<std::size_t>(size));
            contents += piece;
        }))
        return std::nullopt;
    return contents;
}

bool ReadFilePiecesIfPresent(const std::string& fileName, uint64_t& size,
                             const std::function<void(std::string_view piece)>& consume) {
    TFileDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    // Only a missing file or folder counts as absent; any other failure to open, such as denied
    // permission, throws.
    if (fd.Get() < 0 && errno == ENOENT)
        return false;
    if (fd.Get() < 0)
        Fail("Unable to read", fileName, errno);
    struct stat status {};
    // The size is only a hint for reserving: a failed fstat or a non-positive size gives 0, and
    // the loop below still reads until end of file.
    size = ::fstat(fd.Get(), &status) == 0 && status.st_size > 0
               ? static_cast<uint64_t>(status.st_size)
               : 0;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0) {
            // A read interrupted by a signal is retried rather than taken as an error.
            if (errno == EINTR)
                continue;
            Fail("Unable to read", fileName, errno);
        }
        if (got == 0)
            return true;
        consume(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
}

} // namespace quorvane
