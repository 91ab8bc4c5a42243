#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/DirectoryListing.h"
#include "search/FilList.h"

namespace quorvane {

// Gives the names of one file (one device and inode) that a list holds one shared LinkId.
//
// Only files with more than one name are noted, so a tree without hard links costs nothing; each
// noted name costs one small entry until Assign, which frees them. A file of which only one name
// was noted keeps 0, as no other record could share its id. Numbering starts after the largest
// id the list holds already, so ids stay unique within the list; names taken into the list
// before were not noted, and are never matched with the ones noted here.
class THardLinkIds {
public:
    explicit THardLinkIds(const TFilesList& files);

    // Notes the record at `position` of the list when its status shows a regular file with
    // more than one name.
    void Note(std::size_t position, const TFileStatus& status);
    // Sets the LinkId of every noted record of `files` (the list given at construction) whose
    // identity was noted more than once, and forgets what was noted.
    void Assign(TFilesList& files);

private:
    struct TNamed {
        TFileId Id;
        std::size_t Position;
    };
    std::vector<TNamed> FNamed;
    uint32_t FNextId = 1;
};

// Looks up the identity of every record of the list by its full name (a record that cannot be
// looked at gets 0) and numbers the names of each file as THardLinkIds does: for lists that were
// read from a file, which keeps no identity.
void LookUpHardLinks(TFilesList& files);

} // namespace quorvane
