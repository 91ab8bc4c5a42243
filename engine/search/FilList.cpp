/*
 * Keeps file records whose folder is a shared text ending in '/', lists that own their records or
 * only point at them, and the text file a list is saved to and loaded from. Loading goes line by
 * line and makes the records of one folder share one path object. It drops any later record with a
 * folder and name already read, then asks the file system which records are names of one file.
 */
#include "search/FilList.h"

#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/AtomicFile.h"
#include "search/FilesListFormat.h"
#include "search/HardLinkIds.h"

namespace quorvane {

// A search holds one record per file found: growing it costs memory on every file.
static_assert(sizeof(TFile) <= 88, "a file record outgrew its size");

TFolderPath MakeFolderPath(std::string_view folder) {
    std::string path(folder);
    // An empty folder text becomes "/".
    if (path.empty() || path.back() != '/')
        path += '/';
    return std::make_shared<const std::string>(std::move(path));
}

TFile::TFile(TFolderPath folder, std::string name, int64_t size, TDateTime date)
    : Name(std::move(name)), Size(size), Date(date) {
    SetPath(std::move(folder));
}

TFile::TFile(std::string_view folder, std::string name, int64_t size, TDateTime date)
    : Name(std::move(name)), Size(size), Date(date), FPath(MakeFolderPath(folder)) {}

const std::string& TFile::Path() const {
    static const std::string empty;
    // A default-constructed record has no path object, and Path then gives an empty string.
    return FPath ? *FPath : empty;
}

void TFile::SetPath(std::string_view path) {
    FPath = MakeFolderPath(path);
}

void TFile::SetPath(TFolderPath path) {
    // A path that already ends in '/' is kept as the same object, so the records of one folder go
    // on sharing it.
    if (!path || path->empty() || path->back() != '/')
        FPath = MakeFolderPath(path ? std::string_view(*path) : std::string_view());
    else
        FPath = std::move(path);
}

std::string TFile::FullName() const {
    return Path() + Name;
}

TFilesList::~TFilesList() {
    Clear();
}

void TFilesList::Add(TFile* file) {
    FItems.push_back(file);
}

void TFilesList::Add(std::unique_ptr<TFile> file) {
    FItems.push_back(file.get());
    // The record is released only after push_back: if growing the vector throws, the unique_ptr
    // still frees it.
    file.release(); // now held by FItems
}

void TFilesList::Delete(std::size_t index) {
    // at throws std::out_of_range for a bad index before anything is erased.
    TFile* file = FItems.at(index);
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(index));
    if (FOwnsObjects)
        delete file;
}

void TFilesList::Clear() {
    if (FOwnsObjects)
        for (TFile* file : FItems)
            delete file;
    FItems.clear();
}

void TFilesList::SaveToFile(const std::string& fileName) const {
    std::string text;
    for (const TFile* file : FItems) {
        text += FormatFilesListLine(*file);
        text += "\r\n";
    }
    WriteFileAtomically(fileName, text);
}

namespace {

// A record's identity while a list is read: its folder's shared text (one per folder) and name.
using TRecordKey = std::pair<const std::string*, std::string_view>;
struct TRecordKeyHash {
    std::size_t operator()(const TRecordKey& key) const noexcept {
        return std::hash<const void*>()(key.first) ^ std::hash<std::string_view>()(key.second);
    }
};

} // namespace

std::string TFilesList::LoadFromFile(const std::string& fileName) {
    // The file is read before Clear, so a read that throws leaves the list as it was.
    const std::string text = ReadWholeFile(fileName);
    Clear();
    std::string_view rest(text);
    std::unordered_map<std::string, TFolderPath> folders; // records of one folder share its path
    std::unordered_set<TRecordKey, TRecordKeyHash> records;
    std::size_t repeats = 0;
    std::string firstRepeat;
    // Blank lines count too, so the number an error names is the line in the file.
    for (std::size_t lineNumber = 1; !rest.empty(); ++lineNumber) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // On a last line without a newline, find gives npos and the whole rest is taken.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        std::unique_ptr<TFile> file;
        try {
            file = std::make_unique<TFile>(ParseFilesListLine(line));
        } catch (const TFilesListLineError& error) {
            throw std::runtime_error("Unable to read the files list " + fileName + ", line " +
                                     std::to_string(lineNumber) + ": " + error.what());
        }
        // The first record of a folder text gives the shared path for the later ones. Moving them
        // onto it makes &Path() one pointer per folder text, which the record key relies on.
        auto [known, isNew] = folders.try_emplace(file->Path(), file->SharedPath());
        if (!isNew)
            file->SetPath(known->second);
        // The key's name points into the record, which stays where it is once added.
        if (!records.insert({&file->Path(), file->Name}).second) {
            // Only the first repeat is described. The repeated record is freed by its unique_ptr
            // at continue, and its key was never stored.
            if (repeats++ == 0)
                firstRepeat = "line " + std::to_string(lineNumber) + ": " + file->FullName();
            continue;
        }
        Add(std::move(file));
    }
    LookUpHardLinks(*this); // the file keeps no identity
    if (repeats == 0)
        return {};
    return "The files list " + fileName + " names " + std::to_string(repeats) +
           (repeats == 1 ? " file" : " files") + " again (first at " + firstRepeat +
           "); each file is taken once";
}

} // namespace quorvane
