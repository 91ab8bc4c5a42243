#include "results/DisplayOrder.h"

#include <numeric>
#include <stdexcept>
#include <string>

#include "platform/TextCompare.h"

namespace quorvane {
namespace {

template <class T> int Sign(T a, T b) {
    return (a > b) - (a < b);
}

} // namespace

int TDisplayOrder::CompareAtLevel(uint32_t a, uint32_t b, TResultColumn column) const {
    switch (column) {
    case rcName:
        return Sign(FNameRanks[a], FNameRanks[b]);
    case rcSize:
        return Sign(FFiles[b]->Size, FFiles[a]->Size); // largest first
    case rcDate:
        return Sign(FFiles[a]->Date, FFiles[b]->Date);
    case rcCheckSum:
        return Sign(FChecksumRanks[a], FChecksumRanks[b]);
    default:
        return 0;
    }
}

int TDisplayOrder::ComparePrefix(uint32_t a, uint32_t b, std::size_t levelCount) const {
    for (std::size_t level = 0; level < levelCount; ++level)
        if (int c = CompareAtLevel(a, b, FLevels[level]))
            return c;
    return 0;
}

// Gives every row a rank in the text column at `level` such that, among rows that tie on every
// level before it, a lower rank means the text sorts first and equal ranks mean equal texts.
template <class TextCompare>
void TDisplayOrder::RankTextLevel(std::size_t level, std::vector<uint32_t>& ranks,
                                  TextCompare compareText, const TPump& pump) {
    const std::size_t count = FFiles.size();
    ranks.assign(count, 0);
    if (count == 0)
        return;
    // Walks rows in the given sequence, raising the rank wherever the prefix or the text changes.
    // With `requireSorted`, stops with false at the first pair that is out of order.
    const auto rankAlong = [&](auto recordAt, bool requireSorted) {
        TPumpCounter counter(pump);
        uint32_t current = 0;
        for (std::size_t i = 1; i < count; ++i) {
            const uint32_t previous = recordAt(i - 1), record = recordAt(i);
            int c = ComparePrefix(previous, record, level);
            if (c == 0)
                c = compareText(previous, record);
            if (c > 0 && requireSorted)
                return false;
            if (c != 0)
                ++current;
            ranks[record] = current;
            counter.Tick();
        }
        return true;
    };
    if (rankAlong([](std::size_t i) { return static_cast<uint32_t>(i); }, true))
        return;
    std::vector<uint32_t> sorted(count);
    std::iota(sorted.begin(), sorted.end(), 0u);
    SortInBatches(
        sorted,
        [&](uint32_t a, uint32_t b) {
            const int c = ComparePrefix(a, b, level);
            return c != 0 ? c < 0 : compareText(a, b) < 0;
        },
        pump);
    rankAlong([&sorted](std::size_t i) { return sorted[i]; }, false);
}

void TDisplayOrder::Build(const TFilesList& files, const std::vector<TResultRow>& rows,
                          std::vector<TResultColumn> levels, const TPump& pump) {
    for (TResultColumn column : levels)
        if (column != rcName && column != rcSize && column != rcDate && column != rcCheckSum)
            throw std::invalid_argument("Results cannot be grouped by column " +
                                        std::to_string(static_cast<int>(column)));
    FLevels = std::move(levels);
    FRecords.clear();
    FNameRanks.clear();
    FChecksumRanks.clear();
    // The arrays over every row are filled one row at a time, never zeroed whole first: with a
    // million rows that first touch of their memory alone would keep events waiting.
    FFiles.clear();
    FFiles.reserve(rows.size());
    TPumpCounter counter(pump);
    for (uint32_t record = 0; record < rows.size(); ++record) {
        FFiles.push_back(files[rows[record].FilePosition]);
        counter.Tick();
    }

    for (std::size_t level = 0; level < FLevels.size(); ++level) {
        if (FLevels[level] == rcName) {
            RankTextLevel(
                level, FNameRanks,
                [&](uint32_t a, uint32_t b) {
                    const std::string& nameA = FFiles[a]->Name;
                    const std::string& nameB = FFiles[b]->Name;
                    return nameA == nameB ? 0 : CompareTextNoCaseForSort(nameA, nameB);
                },
                pump);
        } else if (FLevels[level] == rcCheckSum) {
            RankTextLevel(
                level, FChecksumRanks,
                [&](uint32_t a, uint32_t b) {
                    return FFiles[a]->Checksum.CompareNoCase(FFiles[b]->Checksum);
                },
                pump);
        }
    }

    // Record indexes are sorted, not copies of their keys: at a million rows the copies would
    // add tens of megabytes at the moment memory peaks.
    FRecords.reserve(rows.size());
    for (uint32_t record = 0; record < rows.size(); ++record) {
        FRecords.push_back(record);
        counter.Tick();
    }
    SortInBatches(
        FRecords,
        [this](uint32_t a, uint32_t b) {
            for (TResultColumn column : FLevels)
                if (int c = CompareAtLevel(a, b, column))
                    return c < 0;
            if (FFiles[a]->Size != FFiles[b]->Size)
                return FFiles[a]->Size > FFiles[b]->Size;
            return a < b;
        },
        pump);
}

std::size_t TDisplayOrder::FirstDifferingLevel(uint32_t a, uint32_t b) const {
    for (std::size_t level = 0; level < FLevels.size(); ++level)
        if (CompareAtLevel(a, b, FLevels[level]) != 0)
            return level;
    return FLevels.size();
}

} // namespace quorvane
