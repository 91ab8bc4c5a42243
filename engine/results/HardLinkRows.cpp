/*
 * Finds result rows that share a non-zero LinkId with another row. Rows are collected with their
 * LinkId and sorted by LinkId, then record; each run of equal LinkIds longer than one is kept in
 * FLinked. Within such a run the rows are sorted by group, and a record whose group occurs more
 * than once in the run goes into FInGroup, which is sorted for binary search.
 */
#include "results/HardLinkRows.h"

#include <algorithm>
#include <tuple>

namespace quorvane {

void THardLinkRows::Build(const TFilesList& files, const std::vector<TResultRow>& rows,
                          const TPump& pump) {
    FLinked.clear();
    FInGroup.clear();
    TPumpCounter counter(pump);
    for (uint32_t record = 0; record < rows.size(); ++record) {
        if (const uint32_t id = files[rows[record].FilePosition]->LinkId; id != 0)
            FLinked.push_back({id, record});
        counter.Tick();
    }
    std::sort(FLinked.begin(), FLinked.end(), [](const TLinkedRow& a, const TLinkedRow& b) {
        return std::tie(a.LinkId, a.Record) < std::tie(b.LinkId, b.Record);
    });
    // Keep the names that have a partner among the rows; mark those with one in their group.
    std::vector<TLinkedRow> linked;
    std::vector<std::pair<uint32_t, uint32_t>> byGroup; // (group, record) of one file's rows
    for (auto first = FLinked.begin(); first != FLinked.end();) {
        const auto last = std::find_if(first, FLinked.end(), [first](const TLinkedRow& row) {
            return row.LinkId != first->LinkId;
        });
        // A LinkId met only once has no partner among the rows and is left out.
        if (last - first > 1) {
            byGroup.clear();
            for (auto row = first; row != last; ++row) {
                linked.push_back(*row);
                byGroup.emplace_back(rows[row->Record].Group, row->Record);
            }
            std::sort(byGroup.begin(), byGroup.end());
            for (std::size_t i = 0; i < byGroup.size(); ++i) {
                // Example: a run with (group, record) pairs (2,5), (2,9) and (4,7) marks records 5
                // and 9 but not 7.
                const bool sameAsPrevious = i > 0 && byGroup[i - 1].first == byGroup[i].first;
                const bool sameAsNext =
                    i + 1 < byGroup.size() && byGroup[i + 1].first == byGroup[i].first;
                if (sameAsPrevious || sameAsNext)
                    FInGroup.push_back(byGroup[i].second);
            }
        }
        first = last;
    }
    FLinked = std::move(linked);
    std::sort(FInGroup.begin(), FInGroup.end());
}

bool THardLinkRows::LinkedInGroup(uint32_t record) const {
    return std::binary_search(FInGroup.begin(), FInGroup.end(), record);
}

} // namespace quorvane
