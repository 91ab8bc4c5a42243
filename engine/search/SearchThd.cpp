/*
 * Walks each include folder depth first without recursion, keeping a stack of frames. Each frame
 * holds its directory, the names listed when it was pushed and the next entry to visit, and FPath
 * grows by a name on entering a folder and shrinks back on leaving. Files that pass the hidden,
 * mask and zero-byte rules are added with their folder's shared path, and their identities are
 * noted so that the names of one file get one LinkId when the walk ends. Virtual file systems,
 * folders already entered and excluded folders are passed over.
 */
#include "search/SearchThd.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/DateTime.h"
#include "platform/TextCompare.h"
#include "search/HardLinkIds.h"
#include "search/Masks.h"

namespace quorvane {
namespace {

const std::vector<std::string> kNoTexts;

bool IsHidden(const char* name) {
    return name[0] == '.';
}

} // namespace

// Every mask list starts as the empty kNoTexts, and with no include-file masks set, no file passes
// AcceptFile.
TSearchThread::TSearchThread(IMainThreadQueue& mainThread, IProgress* progress)
    : TThread(mainThread), FProgress(progress), FIncludeFolders(&kNoTexts),
      FExcludeFolders(&kNoTexts), FIncludeFiles(&kNoTexts), FExcludeFiles(&kNoTexts) {
    SetFreeOnTerminate(true);
}

void TSearchThread::SetIncludeFiles(const std::vector<std::string>& masks) {
    std::for_each(masks.begin(), masks.end(), CheckMaskLength);
    // Keeps a pointer to the caller's vector, which must outlive the search.
    FIncludeFiles = &masks;
}

void TSearchThread::SetExcludeFiles(const std::vector<std::string>& masks) {
    std::for_each(masks.begin(), masks.end(), CheckMaskLength);
    FExcludeFiles = &masks;
}

void TSearchThread::SetSearch(TFilesList& files, const SearchCriteria& criteria) {
    SetFilesList(files);
    SetIncludeFolders(criteria.IncludeFolders);
    SetExcludeFolders(criteria.ExcludeFolders);
    SetIncludeFiles(criteria.IncludeFiles);
    SetExcludeFiles(criteria.ExcludeFiles);
    SetIncludeSysFolders(criteria.IncludeSysFolders);
    SetIncludeSysFiles(criteria.IncludeSysFiles);
    SetShowZeroBytes(criteria.ShowZeroBytes);
}

void TSearchThread::Execute() {
    if (!FFilesList)
        return;
    FUtcOffset = CurrentUtcOffsetSeconds();
    FVirtualFileSystems = TVirtualFileSystems::OfThisMachine();
    FVisited.clear();
    FNotedUnread.clear();
    FFound = 0;
    // The id numberer lives for this run only. Assign runs even after a terminate request, so the
    // records found so far still get their ids.
    THardLinkIds linkIds(*FFilesList);
    FLinkIds = &linkIds;
    for (const std::string& folder : *FIncludeFolders) {
        if (Terminated())
            break;
        SearchFolder(folder, *FFilesList);
    }
    FLinkIds = nullptr;
    linkIds.Assign(*FFilesList);
}

void TSearchThread::SearchFolder(const std::string& folder, TFilesList& files) {
    if (Terminated() || folder.empty()) // an empty entry names no folder
        return;
    FPath = folder;
    if (FPath.back() != '/')
        FPath += '/';
    if (IsExcludedFolder(FPath))
        return;
    // An include folder is the user's own choice: a link to it is followed, and it is walked
    // even when hidden.
    std::optional<TDirectory> root = TDirectory::Open(FPath);
    std::optional<TFileStatus> status = root ? root->Status() : std::nullopt;
    // errno is taken right after the failing call, before ReportFolder can change it.
    const int error = errno;
    // MayEnter also marks the folder as visited. An include folder reached again, as a second
    // entry or as a subfolder of an earlier one, therefore adds no file twice.
    if (status && !MayEnter(status->Id))
        return;
    ReportFolder();
    if (!root || !status) {
        NoteUnreadFolder(FPath, error);
        return;
    }
    PushFolder(std::move(*root), status->Id);

    while (FDepth > 0 && !Terminated()) {
        TFolderFrame& frame = FFrames[FDepth - 1];
        if (frame.Next == frame.Entries.size())
            PopFolder();
        else
            VisitEntry(frame, frame.Entries[frame.Next++], files);
    }
    while (FDepth > 0) // after a terminate request: close what is still open
        FFrames[--FDepth].Directory.reset();
}

void TSearchThread::VisitEntry(TFolderFrame& frame, const TEntry& entry, TFilesList& files) {
    // Names holds the listed names one after another, each ended by a zero byte, and NameOffset is
    // where this one begins.
    const char* name = frame.Names.data() + entry.NameOffset;
    std::optional<TFileStatus> status;
    TEntryKind kind = entry.Kind;
    // For a known kind, status stays empty and is looked up only when a later rule needs it.
    if (kind == TEntryKind::Unknown) { // the listing does not say: look
        status = frame.Directory->EntryStatus(name);
        if (!status) {
            NoteEntryFailure(frame, errno);
            return;
        }
        kind = status->Kind;
    }
    if (kind == TEntryKind::Folder) {
        if (FIncludeSysFolders || !IsHidden(name))
            EnterSubfolder(frame, name, status);
    } else if (kind == TEntryKind::RegularFile) {
        if (AcceptFile(frame, name, status))
            AddFile(frame, name, *status, files);
    }
}

bool TSearchThread::AcceptFile(TFolderFrame& frame, const char* name,
                               std::optional<TFileStatus>& status) {
    // The zero-byte rule needs the size, so it runs last; the outcome is the same in any order.
    if (!FIncludeSysFiles && IsHidden(name))
        return false;
    const std::string_view text(name);
    const auto matches = [text](const std::string& mask) { return MaskMatch(text, mask); };
    // The name rules run before any status lookup, and an exclude mask wins over every include
    // mask.
    if (std::any_of(FExcludeFiles->begin(), FExcludeFiles->end(), matches))
        return false;
    if (std::none_of(FIncludeFiles->begin(), FIncludeFiles->end(), matches))
        return false;
    if (!status) {
        status = frame.Directory->EntryStatus(name);
        if (!status)
            NoteEntryFailure(frame, errno);
    }
    // Looked up after the listing: it may have gone or changed kind meanwhile.
    if (!status || status->Kind != TEntryKind::RegularFile)
        return false;
    return FShowZeroBytes || status->Size != 0;
}

void TSearchThread::EnterSubfolder(TFolderFrame& parent, const char* name,
                                   std::optional<TFileStatus> status) {
    // FPath takes the subfolder's name before the exclusion test, since folders are excluded by
    // full path. The parent's PathLength undoes this below unless the child is pushed.
    FPath.append(name).push_back('/');
    if (!IsExcludedFolder(FPath)) {
        if (!status) {
            status = parent.Directory->EntryStatus(name);
            if (!status)
                NoteEntryFailure(parent, errno);
        }
        if (status && status->Kind == TEntryKind::Folder && MayEnter(status->Id)) {
            std::optional<TDirectory> child = parent.Directory->OpenChild(name);
            const int error = errno;
            ReportFolder();
            if (child) {
                PushFolder(std::move(*child), status->Id);
                return;
            }
            NoteUnreadFolder(FPath, error);
        }
    }
    FPath.resize(parent.PathLength);
}

bool TSearchThread::IsExcludedFolder(std::string_view folderText) const {
    // An entry excludes a folder only when it equals the whole path, '/' at the end included,
    // compared without regard to case.
    return std::any_of(
        FExcludeFolders->begin(), FExcludeFolders->end(),
        [folderText](const std::string& excluded) { return SameTextNoCase(folderText, excluded); });
}

bool TSearchThread::MayEnter(const TFileId& id) {
    // A folder is recorded as visited only off virtual file systems, and it stays recorded for the
    // whole run, so a folder reached twice is walked once.
    return !FVirtualFileSystems.Contains(id.Device) && FVisited.insert(id).second;
}

void TSearchThread::PushFolder(TDirectory directory, const TFileId& id) {
    // At most kOpenFolders directories stay open: pushing frame kOpenFolders closes frame 0,
    // pushing the next closes frame 1, and so on. The top frame is always open.
    if (FDepth >= kOpenFolders)
        FFrames[FDepth - kOpenFolders].Directory.reset();
    if (FDepth == FFrames.size())
        FFrames.emplace_back();
    TFolderFrame& frame = FFrames[FDepth++];
    frame.Directory = std::move(directory);
    frame.Id = id;
    frame.Names.clear();
    frame.Entries.clear();
    frame.Next = 0;
    frame.PathLength = FPath.size();
    frame.SharedPath.reset();
    frame.ReportedUnread = false;
    // The whole listing is read now, so a frame whose directory is closed later still knows its
    // entries.
    const bool listed =
        frame.Directory->ReadEntries([this, &frame](const char* name, TEntryKind kind) {
            if (Terminated())
                return false;
            frame.Entries.push_back({static_cast<uint32_t>(frame.Names.size()), kind});
            frame.Names.append(name).push_back('\0');
            return true;
        });
    if (!listed) {
        NoteUnreadFolder(FPath, errno);
        frame.ReportedUnread = true;
    }
}

void TSearchThread::PopFolder() {
    TFolderFrame& frame = FFrames[FDepth - 1];
    // A parent closed while the walk was deep below it is reopened before the child closes, since
    // the child's directory is the first way back to it.
    if (FDepth >= 2 && !FFrames[FDepth - 2].Directory)
        ReopenFolder(FFrames[FDepth - 2], frame);
    frame.Directory.reset();
    frame.SharedPath.reset();
    if (--FDepth > 0)
        FPath.resize(FFrames[FDepth - 1].PathLength);
}

void TSearchThread::ReopenFolder(TFolderFrame& frame, const TFolderFrame& child) {
    // Through the child first: that works at any depth. By path where the child is gone.
    std::optional<TDirectory> reopened;
    if (child.Directory)
        reopened = child.Directory->OpenParent();
    std::optional<TFileStatus> status = reopened ? reopened->Status() : std::nullopt;
    // Either way, the reopened folder must carry the frame's device and inode, so another folder
    // now at that path is not walked in its place.
    if (!status || status->Id != frame.Id) {
        reopened = TDirectory::Open(FPath.substr(0, frame.PathLength));
        status = reopened ? reopened->Status() : std::nullopt;
    }
    if (status && status->Id == frame.Id)
        frame.Directory = std::move(reopened);
    else // moved or removed while we were below it: pass over the rest of it
        frame.Next = frame.Entries.size();
}

void TSearchThread::AddFile(TFolderFrame& frame, const char* name, const TFileStatus& status,
                            TFilesList& files) {
    // There is one path object per folder, made at its first accepted file and dropped when the
    // frame is reused.
    if (!frame.SharedPath)
        frame.SharedPath = MakeFolderPath(FPath);
    // The record is noted before Add, so Count is the position it is about to take.
    FLinkIds->Note(files.Count(), status);
    files.Add(std::make_unique<TFile>(frame.SharedPath, std::string(name), status.Size,
                                      FileTimeToDateTime(status.ModifiedUnixSeconds, FUtcOffset)));
    ++FFound;
    if (FProgress)
        FProgress->Count(FFound);
}

void TSearchThread::NoteUnreadFolder(std::string_view folderText, int error) {
    // Each folder text is noted once per run, and with no list to fill, nothing is noted.
    if (FUnreadFolders && FNotedUnread.emplace(folderText).second)
        FUnreadFolders->push_back(
            {std::string(folderText), std::generic_category().message(error)});
}

void TSearchThread::NoteEntryFailure(TFolderFrame& frame, int error) {
    // ENOENT means the entry went away between the listing and the lookup, which is no fault of
    // the folder. Each frame reports itself at most once.
    if (error == ENOENT || frame.ReportedUnread)
        return;
    frame.ReportedUnread = true;
    // The text is cut to the frame's own path, since FPath may hold a subfolder name appended
    // after it.
    NoteUnreadFolder(std::string_view(FPath).substr(0, frame.PathLength), error);
}

void TSearchThread::ReportFolder() const {
    if (FProgress)
        FProgress->Status(FPath);
}

} // namespace quorvane
