/*
 * Implements the buffered atomic writer. Bytes collect in a 256 KiB heap buffer and reach the file
 * through pwrite at explicit offsets, so Overwrite can patch earlier bytes without a seek
 * position. FFlushed counts the bytes already in the file and FUsed those still buffered. Commit
 * must come last: it flushes, syncs, names the file, closes it and renames it over the target,
 * after which the destructor has nothing to clean up.
 */
#include "platform/AtomicFileWriter.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileDescriptor.h"
#include "platform/UnnamedFile.h"

namespace quorvane {
namespace {

// Finds the target's folder, where the new file is made so the final rename stays in one file
// system: "a/b.txt" gives "a", "/b.txt" gives "/", and "b.txt" gives ".".
std::string FolderOf(const std::string& fileName) {
    const auto slash = fileName.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

} // namespace

TAtomicFileWriter::TAtomicFileWriter(std::string fileName)
    : FFileName(std::move(fileName)), FBuffer(new char[kBufferSize]) {
    // A file without a name until Commit: a writer killed before it leaves nothing behind.
    FFd = OpenUnnamedFile(FolderOf(FFileName));
    if (FFd < 0) {
        // mkostemp replaces the six X characters in place, so FTemporary ends up holding the real
        // name that Commit and the destructor use.
        FTemporary = FFileName + ".XXXXXX";
        FFd = ::mkostemp(FTemporary.data(), O_CLOEXEC);
    }
    // The buffer is freed by hand here because a constructor that throws never runs the
    // destructor.
    if (FFd < 0) {
        const int error = errno;
        delete[] FBuffer;
        Fail(error);
    }
    // mkstemp makes the file private: keep the permissions of the file being replaced, and give a
    // new file the usual ones.
    struct stat existing {};
    ::fchmod(FFd, ::stat(FFileName.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0644);
}

TAtomicFileWriter::~TAtomicFileWriter() {
    if (FFd >= 0) {
        ::close(FFd);
        // Only the named fallback file needs removing; the unnamed file leaves nothing behind once
        // closed.
        if (!FTemporary.empty())
            ::unlink(FTemporary.c_str());
    }
    delete[] FBuffer;
}

void TAtomicFileWriter::Fail(int error) const {
    throw std::runtime_error("Unable to write to " + FFileName + ": " + std::strerror(error));
}

void TAtomicFileWriter::Write(std::string_view bytes) {
    // With 200000 bytes buffered, 100000 more do not fit in 262144, so the buffer is flushed and
    // they are copied in; 300000 bytes would instead be written straight to the file at FFlushed,
    // skipping the copy.
    if (bytes.size() > kBufferSize - FUsed) {
        Flush();
        if (bytes.size() >= kBufferSize) {
            Overwrite(FFlushed, bytes);
            FFlushed += bytes.size();
            return;
        }
    }
    std::memcpy(FBuffer + FUsed, bytes.data(), bytes.size());
    FUsed += bytes.size();
}

void TAtomicFileWriter::Flush() {
    // FUsed is cleared before calling Overwrite so that its own flush check sees nothing buffered
    // and does not call back into Flush.
    const std::size_t used = FUsed;
    FUsed = 0;
    Overwrite(FFlushed, std::string_view(FBuffer, used));
    FFlushed += used;
}

void TAtomicFileWriter::Overwrite(uint64_t offset, std::string_view bytes) {
    // A range reaching past what is already in the file may overlap buffered bytes; flushing them
    // first keeps a later Flush from writing the old buffered bytes over the new ones.
    if (offset + bytes.size() > FFlushed && FUsed > 0)
        Flush();
    // pwrite may write fewer bytes than asked, so the loop advances the offset and the view until
    // everything is written.
    while (!bytes.empty()) {
        const ssize_t written =
            ::pwrite(FFd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += static_cast<uint64_t>(written);
    }
}

void TAtomicFileWriter::Commit() {
    Flush();
    // The data reaches disk before any rename, so a crash cannot leave the target name on a partly
    // written file.
    if (::fsync(FFd) != 0)
        Fail(errno);
    if (FTemporary.empty())
        if (const int error = NameUnnamedFileBeside(FFd, FFileName, FTemporary))
            Fail(error);
    // FFd is cleared before close so the destructor never closes it a second time; from here on,
    // each failure must remove the named file itself, because the destructor no longer will.
    const int fd = FFd;
    FFd = -1;
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(FTemporary.c_str());
        Fail(error);
    }
    if (::rename(FTemporary.c_str(), FFileName.c_str()) != 0) {
        const int error = errno;
        ::unlink(FTemporary.c_str());
        Fail(error);
    }
    // Make the rename itself durable; a failure here loses nothing already written.
    TFileDescriptor folder(::open(FolderOf(FFileName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0)
        ::fsync(folder.Get());
}

} // namespace quorvane
