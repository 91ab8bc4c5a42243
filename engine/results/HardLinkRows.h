#pragma once

#include <cstdint>
#include <vector>

#include "duplicates/Classify.h"
#include "results/BatchWork.h"
#include "search/FilList.h"

namespace quorvane {

// The result rows that are names of one file (hard links; equal non-zero LinkId) with another row.
// Only such rows take room, so results without hard links cost nothing.
class THardLinkRows {
public:
    struct TLinkedRow {
        uint32_t LinkId = 0;
        uint32_t Record = 0;
    };

    void Build(const TFilesList& files, const std::vector<TResultRow>& rows,
               const TPump& pump = {});

    // Rows whose file has another name among the rows, by LinkId, then by record index.
    const std::vector<TLinkedRow>& Linked() const { return FLinked; }
    // Whether another row of the row's own group is a name of the same file.
    bool LinkedInGroup(uint32_t record) const;

private:
    std::vector<TLinkedRow> FLinked;
    std::vector<uint32_t> FInGroup; // record indexes, ascending
};

} // namespace quorvane
