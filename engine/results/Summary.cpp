/*
 * Counts the passing rows in display order, the bytes they hold and the runs of one group number,
 * and sets each passing row's stripe flag. A second pass over the hard-linked rows takes back the
 * size of each passing name of a file after its first. LargestSize reads every row whatever the
 * filter, and SummaryText formats the counts.
 */
#include "results/Summary.h"

#include <algorithm>

#include "platform/NumberFormat.h"

namespace quorvane {

TSummary SummarizePassingRows(const TResultView& view, std::vector<bool>& stripeFlags,
                              const TPump& pump) {
    TSummary summary;
    stripeFlags.resize(view.RowCount(), false);
    TPumpCounter counter(pump);
    uint32_t currentGroup = 0;
    bool stripe = false;
    for (uint32_t record : view.PassingRecords()) {
        const uint32_t group = view.Row(record).Group;
        // The first passing row opens run one without comparing groups, since currentGroup starts
        // at 0 and 0 may be a real group number.
        if (summary.Files == 0) {
            summary.Groups = 1;
        } else if (group != currentGroup) {
            ++summary.Groups;
            stripe = !stripe;
        }
        currentGroup = group;
        stripeFlags[record] = stripe;
        ++summary.Files;
        summary.Bytes += view.Size(record);
        counter.Tick();
    }
    // Linked rows come by file: every passing name of a file after its first adds nothing.
    uint32_t counted = 0;
    for (const THardLinkRows::TLinkedRow& row : view.HardLinks().Linked()) {
        if (!view.Passes(row.Record))
            continue;
        // Rows of one file come together and their ids are non-zero, so only a repeat matches.
        // With ids 3, 3, 5, the first 3 and the 5 keep their sizes and the second 3 is taken back.
        // A hidden row leaves counted as it is, so a file's first passing name is the one that
        // counts.
        if (row.LinkId == counted) {
            summary.Bytes -= view.Size(row.Record);
            summary.HardLinksCountedOnce = true;
        }
        counted = row.LinkId;
    }
    return summary;
}

int64_t LargestSize(const TResultView& view) {
    int64_t largest = 0;
    for (uint32_t record = 0; record < view.RowCount(); ++record)
        largest = std::max(largest, view.Size(record));
    return largest;
}

std::string SummaryText(const TSummary& summary) {
    std::string text = std::to_string(summary.Files) + " files (" +
                       FormatGroupedInteger(summary.Bytes) + " bytes) in " +
                       std::to_string(summary.Groups) + " groups";
    if (summary.HardLinksCountedOnce)
        text += kHardLinksCountedOnceText;
    return text;
}

} // namespace quorvane
