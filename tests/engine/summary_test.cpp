/*
 * Checks locale-dependent number grouping and the summary a TResultGrid computes over its passing
 * rows: files, bytes and groups, stripe bands, filters, checked lists and hard-link handling.
 * NumberLocaleTest resets the number locale after every test, so one case's locale never reaches
 * the next. SummaryStepTest builds rows with TResultRows, loads them with a layout from
 * ClassifiedLayout, then reads Summary, SummaryText and the bands back. Filters set with SetFilter
 * change the passing rows, and the summary, bands and checked list follow them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/NumberFormat.h"
#include "results/ResultGrid.h"
#include "results/Summary.h"
#include "testsupport/ResultRows.h"

namespace quorvane {
namespace {

using test::TResultRows;

class NumberLocaleTest : public testing::Test {
protected:
    // Runs after each test of this fixture and its subclasses, so a locale set in one test cannot
    // change another's output.
    void TearDown() override { SetNumberLocale(""); }
};

struct TFormatCase {
    const char* Locale;
    int64_t Value;
    const char* Expected;
};

// Lets gtest name a failing parameter by locale and value rather than by raw bytes.
void PrintTo(const TFormatCase& c, std::ostream* out) {
    *out << c.Locale << ' ' << c.Value;
}

class GroupedIntegerTest : public NumberLocaleTest,
                           public testing::WithParamInterface<TFormatCase> {};

TEST_P(GroupedIntegerTest, UsesTheSeparatorOfTheLocale) {
    SetNumberLocale(GetParam().Locale);
    EXPECT_EQ(FormatGroupedInteger(GetParam().Value), GetParam().Expected);
}

// The largest int64 value shows all nineteen digits are grouped, and -1234 shows the sign stays
// before the first group.
INSTANTIATE_TEST_SUITE_P(
    Locales, GroupedIntegerTest,
    testing::Values(TFormatCase{"en", 1234567, "1,234,567"}, TFormatCase{"en", 0, "0"},
                    TFormatCase{"en", 999, "999"}, TFormatCase{"en", 1000, "1,000"},
                    TFormatCase{"en", 9'223'372'036'854'775'807, "9,223,372,036,854,775,807"},
                    TFormatCase{"de", 1234567, "1.234.567"}, TFormatCase{"de", -1234, "-1.234"},
                    // Groups of two above the first three.
                    TFormatCase{"hi", 123456789, "12,34,56,789"},
                    // Grouped from four digits on even where the locale would wait for five.
                    TFormatCase{"pl", 1234, "1\u00A0234"},
                    TFormatCase{"fr", 1234567, "1\u202F234\u202F567"},
                    TFormatCase{"de_CH", 1234567, "1\u2019234\u2019567"},
                    // Latin digits whatever the locale's own digits are.
                    TFormatCase{"ar_EG", 1234567, "1,234,567"},
                    // The C and POSIX locales group like the neutral root locale.
                    TFormatCase{"en_US_POSIX", 1234567, "1,234,567"}));

TEST_F(NumberLocaleTest, SummaryTextReadsAsTheStatusBarShowsIt) {
    SetNumberLocale("en");
    EXPECT_EQ(SummaryText({12, 1234567, 5}), "12 files (1,234,567 bytes) in 5 groups");
    EXPECT_EQ(SummaryText({}), "0 files (0 bytes) in 0 groups");
    SetNumberLocale("de");
    // Only the byte total is grouped: 12345 files and 5000 groups print without separators.
    EXPECT_EQ(SummaryText({12345, 1234567, 5000}), "12345 files (1.234.567 bytes) in 5000 groups");
}

// Four groups of two, the second of them over 4 GiB per file.
class SummaryStepTest : public NumberLocaleTest {
protected:
    // Eight rows in four groups of two, so the byte total is 2 × (100 + 5,000,000,000 + 7 + 1) =
    // 10,000,000,216.
    void SetUp() override {
        SetNumberLocale("en");
        rows.Add({.Name = "a", .Size = 100, .Group = 1});
        rows.Add({.Name = "a", .Size = 100, .Group = 1});
        rows.Add({.Name = "b", .Size = 5'000'000'000, .Group = 2});
        rows.Add({.Name = "b", .Size = 5'000'000'000, .Group = 2});
        rows.Add({.Name = "c", .Size = 7, .Group = 3});
        rows.Add({.Name = "c", .Size = 7, .Group = 3});
        rows.Add({.Name = "d", .Size = 1, .Group = 4});
        rows.Add({.Name = "d", .Size = 1, .Group = 4});
    }
    void Load(TGroupOrder order, bool separateGroups) {
        grid.Load(rows.Files, rows.Rows, ClassifiedLayout(order, separateGroups, false, false));
    }
    // One character per passing record in display order: "S" for a striped row, "-" for any other.
    std::string Bands() const {
        std::string bands;
        for (uint32_t record : grid.View().PassingRecords())
            bands += grid.RowBand(record) == TRowBand::Striped ? 'S' : '-';
        return bands;
    }

    TResultRows rows;
    TResultGrid grid;
};

TEST_F(SummaryStepTest, CountsFilesBytesAndGroupsAfterALoad) {
    Load(goNameSize, true);
    EXPECT_EQ(grid.Summary(), (TSummary{8, 10'000'000'216, 4}));
    EXPECT_EQ(grid.SummaryText(), "8 files (10,000,000,216 bytes) in 4 groups");
    EXPECT_EQ(Bands(), "--------"); // separated groups draw no bands
}

TEST_F(SummaryStepTest, FlatListAlternatesBandsByGroup) {
    Load(goNameSize, false);
    // Largest first: b, a, c, d.
    EXPECT_EQ(grid.View().PassingRecord(0), 2u);
    // Groups alternate between plain and striped bands in display order.
    EXPECT_EQ(Bands(), "--SS--SS");
}

TEST_F(SummaryStepTest, FilterRecountsAndShiftsTheBands) {
    Load(goNameSize, false);
    grid.SetFilter([](const TResultRow& row, const TFile&) { return row.Group != 1; });
    // Group 1 is gone: 6 files and 10,000,000,216 − 200 = 10,000,000,016 bytes.
    EXPECT_EQ(grid.SummaryText(), "6 files (10,000,000,016 bytes) in 3 groups");
    EXPECT_EQ(Bands(), "--SS--");
    grid.SetFilter([](const TResultRow& row, const TFile&) { return row.FilePosition % 2 == 0; });
    // Records 0, 2, 4 and 6 pass, one of each group: 100 + 5,000,000,000 + 7 + 1 = 5,000,000,108
    // bytes, still 4 groups.
    EXPECT_EQ(grid.Summary(), (TSummary{4, 5'000'000'108, 4}));
    grid.SetFilter({});
    EXPECT_EQ(grid.Summary(), (TSummary{8, 10'000'000'216, 4}));
}

TEST_F(SummaryStepTest, GroupSplitInTheDisplayCountsOncePerRun) {
    // Under Name with groups not separated, rows go by size alone: a group of two sizes is split.
    TResultRows split;
    split.Add({.Name = "a", .Size = 10, .Group = 1});
    split.Add({.Name = "a", .Size = 5, .Group = 1});
    split.Add({.Name = "b", .Size = 10, .Group = 2});
    split.Add({.Name = "b", .Size = 5, .Group = 2});
    grid.Load(split.Files, split.Rows, ClassifiedLayout(goName, false, false, false));
    // Shown as 10, 10, 5, 5 in the order a, b, a, b, each group appears in two runs, so 2 groups
    // count as 4.
    EXPECT_EQ(grid.SummaryText(), "4 files (30 bytes) in 4 groups");
    EXPECT_EQ(Bands(), "-S-S");
}

TEST_F(SummaryStepTest, EmptyResultReadsZero) {
    TFilesList empty;
    grid.Load(empty, {}, ClassifiedLayout(goNameSize, true, true, false));
    EXPECT_EQ(grid.SummaryText(), "0 files (0 bytes) in 0 groups");
    EXPECT_TRUE(grid.Checks().CheckedList().empty());
}

TEST_F(SummaryStepTest, RebuildsTheCheckedListFromFlagsAndFilter) {
    Load(goNameSize, true);
    TCheckMarks& checks = grid.Checks();
    checks.CheckSelected({5, 0, 3});
    // A row hidden by the filter drops out of the list, and the rebuilt list follows record order.
    // Its check flag survives, so clearing the filter brings record 3 back.
    EXPECT_EQ(checks.CheckedList(), (std::vector<uint32_t>{5, 0, 3})); // order of insertion
    grid.SetFilter([](const TResultRow& row, const TFile&) { return row.FilePosition != 3; });
    EXPECT_EQ(checks.CheckedList(), (std::vector<uint32_t>{0, 5}));
    grid.SetFilter({});
    EXPECT_EQ(checks.CheckedList(), (std::vector<uint32_t>{0, 3, 5}));
}

// Names of one file: two in group 1 beside a copy, and one file named in groups 2 and 3.
class HardLinkSummaryTest : public SummaryStepTest {
protected:
    void SetUp() override {
        SetNumberLocale("en");
        rows.Add({.Name = "a", .Size = 100, .Group = 1, .LinkId = 5});
        rows.Add({.Name = "a", .Size = 100, .Group = 1});
        rows.Add({.Name = "a", .Size = 100, .Group = 1, .LinkId = 5});
        rows.Add({.Name = "b", .Size = 7, .Group = 2, .LinkId = 9});
        rows.Add({.Name = "b", .Size = 7, .Group = 2});
        rows.Add({.Name = "c", .Size = 7, .Group = 3, .LinkId = 9});
        rows.Add({.Name = "c", .Size = 7, .Group = 3, .LinkId = 2}); // no other name in the rows
        Load(goName, true);
    }
};

TEST_F(HardLinkSummaryTest, CountsTheBytesOfEachFileOnceAndSaysSo) {
    // Each file's bytes count once: file 5 100, the copy 100, file 9 7, the copy in group 2 7,
    // file 2 7, so 221 bytes rather than the plain 328.
    EXPECT_EQ(grid.Summary(), (TSummary{7, 221, 3, true}));
    EXPECT_EQ(grid.SummaryText(), "7 files (221 bytes) in 3 groups (hard links counted once)");
    // With one name of each file left, the total is the plain sum again.
    grid.SetFilter([](const TResultRow& row, const TFile&) {
        // Without positions 0 and 5, no two passing rows share an id, so the sum is plain and the
        // note is gone.
        return row.FilePosition != 0 && row.FilePosition != 5;
    });
    EXPECT_EQ(grid.SummaryText(), "5 files (221 bytes) in 3 groups");
    grid.SetFilter([](const TResultRow& row, const TFile&) { return row.Group != 1; });
    // Rows 3 to 6 pass, and file 9 appears in both groups: 4 × 7 − 7 = 21 bytes.
    EXPECT_EQ(grid.SummaryText(), "4 files (21 bytes) in 2 groups (hard links counted once)");
}

TEST_F(HardLinkSummaryTest, MarksRowsLinkedToAnotherRowOfTheirGroup) {
    std::string marks;
    for (uint32_t record = 0; record < grid.View().RowCount(); ++record)
        marks += grid.View().HardLinks().LinkedInGroup(record) ? 'L' : '-';
    // Positions 0 and 2 share id 5 within group 1, so only those two rows are marked.
    EXPECT_EQ(marks, "L-L----"); // the names of file 9 lie in different groups
}

TEST_F(SummaryStepTest, PumpsOverManyRows) {
    TResultRows many;
    for (uint32_t i = 0; i < 3 * kRowsPerPump; ++i)
        many.Add({.Name = "n", .Size = 3, .Group = 1 + i / 3});
    grid.Load(many.Files, many.Rows, ClassifiedLayout(goNameSize, true, false, false));
    std::vector<bool> stripes;
    int pumps = 0;
    const TSummary summary = SummarizePassingRows(grid.View(), stripes, [&pumps] { ++pumps; });
    EXPECT_EQ(summary,
              (TSummary{3 * kRowsPerPump, 9 * static_cast<int64_t>(kRowsPerPump), kRowsPerPump}));
    // The callback ran at least twice over three pumps' worth of rows.
    EXPECT_GE(pumps, 2);
}

} // namespace
} // namespace quorvane
