/*
 * Adds files on disk to a zip archive with libzip and then checks what was written. Entries whose
 * name is already stored are refused; each other file becomes a source added under its entry name,
 * and zip_close writes the archive. The archive and its folder are then fsynced, the archive is
 * reopened read-only with consistency checks, and each added entry is read through so that its
 * size and CRC-32 come from the written data. Errors per entry and one error for the whole archive
 * come back in TZipAddOutcome.
 */
#include "platform/ZipArchive.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include "platform/FileDescriptor.h"
#include "platform/LongPathOpen.h"
#include "platform/Utf8.h"

namespace quorvane {
namespace {

std::string ErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string FolderOf(const std::string& fileName) {
    const auto slash = fileName.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // A name like "/a" has its slash at index 0, so its folder is "/" rather than an empty string.
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

// The archive and the rename that put it in place, on disk.
std::string Flush(const std::string& archive) {
    for (const std::string& name : {archive, FolderOf(archive)}) {
        TFileDescriptor fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
        // An empty result means both were synced; any failure names the archive, even when it was
        // the folder that failed.
        if (fd.Get() < 0 || ::fsync(fd.Get()) != 0)
            return "Unable to write the archive " + archive + ": " + std::strerror(errno);
    }
    return {};
}

// A file to store, by name. libzip opens a file source by its name only while it writes the
// archive, and a name longer than the system's limit cannot be opened so: such a file is opened
// now, through its folders.
zip_source_t* FileSource(zip_t* zip, const std::string& fileName) {
    if (fileName.size() < PATH_MAX)
        return zip_source_file(zip, fileName.c_str(), 0, -1);
    const int fd = OpenLongPath(fileName, O_RDONLY | O_CLOEXEC);
    FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "rb");
    if (!file) {
        // The reason is stored on the archive, so the caller's zip_strerror(zip) tells why the
        // file could not be opened.
        zip_error_set(zip_get_error(zip), ZIP_ER_OPEN, errno);
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    zip_source_t* source = zip_source_filep(zip, file, 0, -1);
    // Only when no source is made does the FILE still belong to this function, so only then is it
    // closed here.
    if (!source)
        std::fclose(file);
    return source;
}

// The entries by their names as stored, byte for byte. (libzip's own lookup finds a name that is
// not UTF-8 only in its converted form.)
std::unordered_map<std::string, zip_uint64_t> EntryIndexes(zip_t* zip) {
    std::unordered_map<std::string, zip_uint64_t> indexes;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW))
            indexes.emplace(name, static_cast<zip_uint64_t>(i));
    return indexes;
}

// Reads the entry through; libzip fails the read when the data do not match the entry's CRC-32.
TZipEntryReadBack ReadBack(zip_t* zip, const std::unordered_map<std::string, zip_uint64_t>& indexes,
                           const std::string& entryName) {
    TZipEntryReadBack entry;
    const auto found = indexes.find(entryName);
    zip_stat_t status;
    zip_stat_init(&status);
    if (found == indexes.end() || zip_stat_index(zip, found->second, 0, &status) != 0 ||
        !(status.valid & ZIP_STAT_CRC)) {
        entry.Error = "missing from the written archive";
        return entry;
    }
    zip_file_t* file = zip_fopen_index(zip, found->second, 0);
    if (!file) {
        entry.Error = std::string("cannot be read back: ") + zip_strerror(zip);
        return entry;
    }
    char buffer[65536];
    zip_int64_t got;
    while ((got = zip_fread(file, buffer, sizeof buffer)) > 0)
        entry.Size += got;
    // A negative result is a read error, including a CRC mismatch; Size then holds the bytes read
    // before it, and Crc is still set below.
    if (got < 0)
        entry.Error = std::string("cannot be read back: ") + zip_file_strerror(file);
    zip_fclose(file);
    entry.Crc = status.crc;
    return entry;
}

// Adapts libzip's progress callback to the caller's pump; the progress fraction is ignored.
void ReportProgress(zip_t*, double, void* pump) {
    (*static_cast<const std::function<void()>*>(pump))();
}

} // namespace

TZipAddOutcome AddFilesToZip(const std::string& archive, const std::vector<TZipSource>& sources,
                             const std::function<void()>& pump) {
    TZipAddOutcome outcome;
    outcome.Entries.resize(sources.size());
    int code = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE, &code);
    if (!zip) {
        outcome.ArchiveError = "Unable to open the archive " + archive + ": " + ErrorText(code);
        return outcome;
    }
    const auto stored = EntryIndexes(zip);
    std::vector<std::size_t> added;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const TZipSource& source = sources[i];
        std::string& error = outcome.Entries[i].Error;
        // Matched byte for byte against the names found at open, before the file's data is opened.
        if (stored.contains(source.EntryName)) {
            error = kAlreadyInArchiveText;
            continue;
        }
        zip_source_t* data = FileSource(zip, source.FileName);
        // A valid UTF-8 name is flagged as UTF-8; any other is stored as its bytes.
        const zip_flags_t encoding =
            IsValidUtf8(source.EntryName) ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_RAW;
        if (!data || zip_file_add(zip, source.EntryName.c_str(), data, encoding) < 0) {
            error = zip_strerror(zip);
            zip_source_free(data);
            continue;
        }
        added.push_back(i);
    }
    // With nothing added the archive is discarded, so no new archive is made and an existing one
    // is not rewritten.
    if (added.empty()) {
        zip_discard(zip);
        return outcome;
    }
    // The pump runs whenever writing advances by at least 1% during zip_close.
    if (pump)
        zip_register_progress_callback_with_state(zip, 0.01, ReportProgress, nullptr,
                                                  const_cast<std::function<void()>*>(&pump));
    // On failure zip_close leaves the handle open, so it is discarded here.
    if (zip_close(zip) != 0) {
        outcome.ArchiveError = "Unable to write the archive " + archive + ": " + zip_strerror(zip);
        zip_discard(zip);
        return outcome;
    }
    outcome.ArchiveError = Flush(archive);
    if (!outcome.ArchiveError.empty())
        return outcome;

    // ZIP_CHECKCONS makes libzip run stricter consistency checks and fail the open when they fail.
    zip = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip) {
        outcome.ArchiveError =
            "Unable to read the archive " + archive + " back: " + ErrorText(code);
        return outcome;
    }
    const auto written = EntryIndexes(zip);
    // Only added entries are read back; refused ones keep the error set in the loop.
    for (const std::size_t i : added)
        outcome.Entries[i] = ReadBack(zip, written, sources[i].EntryName);
    zip_discard(zip);
    return outcome;
}

} // namespace quorvane
