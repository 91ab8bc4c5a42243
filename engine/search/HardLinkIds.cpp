/*
 * Collects the regular files that have more than one name, as identity and list position. Sorting
 * puts the names of one file together in list order, and each run of two or more gets one new id.
 */
#include "search/HardLinkIds.h"

#include <algorithm>
#include <tuple>

namespace quorvane {

THardLinkIds::THardLinkIds(const TFilesList& files) {
    for (const TFile* file : files.Items())
        FNextId = std::max(FNextId, file->LinkId + 1);
}

void THardLinkIds::Note(std::size_t position, const TFileStatus& status) {
    if (status.Kind == TEntryKind::RegularFile && status.Links > 1)
        FNamed.push_back({status.Id, position});
}

void THardLinkIds::Assign(TFilesList& files) {
    std::sort(FNamed.begin(), FNamed.end(), [](const TNamed& a, const TNamed& b) {
        return std::tie(a.Id.Device, a.Id.Inode, a.Position) <
               std::tie(b.Id.Device, b.Id.Inode, b.Position);
    });
    for (auto first = FNamed.begin(); first != FNamed.end();) {
        const auto last = std::find_if(
            first, FNamed.end(), [first](const TNamed& named) { return named.Id != first->Id; });
        if (last - first > 1) {
            const uint32_t id = FNextId++;
            for (auto named = first; named != last; ++named)
                files[named->Position]->LinkId = id;
        }
        first = last;
    }
    FNamed = {}; // not cleared: its memory goes too
}

void LookUpHardLinks(TFilesList& files) {
    for (TFile* file : files.Items())
        file->LinkId = 0;
    THardLinkIds ids(files);
    for (std::size_t position = 0; position < files.Count(); ++position) {
        if (const std::optional<TFileStatus> status = LinkStatus(files[position]->FullName()))
            ids.Note(position, *status);
    }
    ids.Assign(files);
}

} // namespace quorvane
