/*
 * Turns the rows that pass the filter, in display order, into one list of group rows per grouping
 * level. Each group keeps its first record, its parent, its child count and where its children
 * begin: an index into the next level, or at the innermost level a position in passing. A row
 * opens a new group at every level from the first level where it differs from the row before it,
 * and the first row opens one at every level.
 */
#include "results/GroupTree.h"

#include <algorithm>

namespace quorvane {

void TGroupTree::Build(const TDisplayOrder& order, const std::vector<uint32_t>& passing,
                       const TPump& pump) {
    FColumns = order.Levels();
    const std::size_t levelCount = FColumns.size();
    FLevels.assign(levelCount, {});
    if (levelCount == 0)
        return;
    const auto firstNewLevel = [&](std::size_t position) {
        return position == 0 ? 0
                             : order.FirstDifferingLevel(passing[position - 1], passing[position]);
    };
    // Counted first so that each level is sized once: growing by doubling would leave up to half
    // of it unused at a million rows.
    std::vector<std::size_t> counts(levelCount, 0);
    for (std::size_t position = 0; position < passing.size(); ++position)
        for (std::size_t level = firstNewLevel(position); level < levelCount; ++level)
            ++counts[level];
    for (std::size_t level = 0; level < levelCount; ++level)
        FLevels[level].reserve(counts[level]);

    TPumpCounter counter(pump);
    for (std::size_t position = 0; position < passing.size(); ++position) {
        const uint32_t record = passing[position];
        const std::size_t firstNew = firstNewLevel(position);
        for (std::size_t level = firstNew; level < levelCount; ++level) {
            TGroupRow group;
            group.Record = record;
            group.FirstChild = static_cast<uint32_t>(
                level + 1 < levelCount ? FLevels[level + 1].size() : position);
            if (level > 0) {
                group.Parent = static_cast<uint32_t>(FLevels[level - 1].size() - 1);
                ++FLevels[level - 1].back().ChildCount;
            }
            FLevels[level].push_back(group);
        }
        // Every row is counted as a child of the innermost group open when it is reached.
        ++FLevels.back().back().ChildCount;
        counter.Tick();
    }
}

uint32_t TGroupTree::GroupOfRow(std::size_t position) const {
    const std::vector<TGroupRow>& innermost = FLevels.back();
    const auto after = std::upper_bound(
        innermost.begin(), innermost.end(), position,
        [](std::size_t value, const TGroupRow& group) { return value < group.FirstChild; });
    // upper_bound finds the first group starting after the position, and the one before it holds
    // the row; groups starting at 0, 3 and 7 put position 5 in group 1.
    return static_cast<uint32_t>(after - innermost.begin() - 1);
}

} // namespace quorvane
