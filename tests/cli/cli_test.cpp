/*
 * Tests the command-line front end at three depths. ParseCommandLine is checked on word lists in
 * short, long, inline and combined forms and against usage errors. Whole runs go through
 * TCliHarness, with out and err captured, over a small temporary tree. The built binary is started
 * from a shell or by fork. The tree holds two identical same.txt files, a third same.txt of equal
 * size but other content, two identical big.bin files and a lone file, so a checksum search yields
 * two groups of two. CliFilterRun points XDG_CONFIG_HOME at a temporary folder to test stored and
 * hex filters.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "CliHarness.h"
#include "testsupport/Files.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"

namespace quorvane::cli {
namespace {

using test::Words;

TEST(CliOptions, ReadsEveryOptionInShortLongAndInlineForms) {
    // The line mixes separate, inline (=) and attached (-e*.tmp) values; -c 3 selects the compare
    // mode by number, and -- makes -dir a folder instead of an option.
    const auto parsed = ParseCommandLine(
        Words("-x /skip --exclude-folder=/skip2 -i *.jpg --include *.png -e*.tmp --hidden-folders "
              "--hidden-files --zero -g size-name -c 3 -p p.qvp --save-list out.qfl --export=r.CSV "
              "-f json "
              "-q -- -dir"));
    const auto* options = std::get_if<TCliOptions>(&parsed);
    // ASSERT stops the test before a failed parse would be dereferenced as null.
    ASSERT_TRUE(options);
    EXPECT_EQ(options->ExcludeFolders, (std::vector<std::string>{"/skip", "/skip2"}));
    EXPECT_EQ(options->IncludeMasks, (std::vector<std::string>{"*.jpg", "*.png"}));
    EXPECT_EQ(options->ExcludeMasks, (std::vector<std::string>{"*.tmp"}));
    EXPECT_TRUE(options->HiddenFolders && options->HiddenFiles && options->ZeroBytes &&
                options->Quiet);
    EXPECT_EQ(options->GroupOrder, goSizeName);
    EXPECT_EQ(options->CompareMode, cmMD5);
    EXPECT_EQ(options->Profile, "p.qvp");
    EXPECT_EQ(options->SaveList, "out.qfl");
    EXPECT_EQ(options->Export, "r.CSV");
    EXPECT_EQ(options->Format, TOutputFormat::Json);
    EXPECT_EQ(options->Folders, (std::vector<std::string>{"-dir"}));
}

TEST(CliOptions, RefusesBadUsage) {
    const char* lines[] = {
        "",                               // no folder
        "--bogus dir",                    // unknown option
        "-g",                             // value missing
        "-g shape dir",                   // unknown group order
        "-g 5 dir",                       // out of range
        "-c sha1 dir",                    // unknown compare mode
        "-f xml dir",                     // unknown format
        "--zero=1 dir",                   // a flag with a value
        "--load-list l.qfl dir",          // a list replaces the search
        "--filter=",                      // a filter without a name
        "--filter a --filter-hex FF dir", // two filters
        "--export r.doc dir",             // no report has this extension
    };
    for (const char* line : lines)
        EXPECT_TRUE(std::holds_alternative<TUsageError>(ParseCommandLine(Words(line)))) << line;
    // Help and version need no folder and get their own result variants.
    EXPECT_TRUE(std::holds_alternative<TShowHelp>(ParseCommandLine({"--help"})));
    EXPECT_TRUE(std::holds_alternative<TShowVersion>(ParseCommandLine({"--version"})));
}

TEST(CliOptions, ShortFlagsCombineAndTakeTheirValuesAttached) {
    struct TCase {
        const char* Line;
        bool Quiet, Zero, Null;
        std::optional<TGroupOrder> Order;
        std::vector<std::string> Excluded, Folders;
    };
    // -qz0 sets three flags at once. -gsize takes the rest of the word as its value, while -qg
    // takes the next word. -zx/skip gives the rest of its word to x, and after -- the word -z is a
    // folder.
    const TCase cases[] = {
        {"-qz0 d", true, true, true, std::nullopt, {}, {"d"}},
        {"-gsize d", false, false, false, goSize, {}, {"d"}},
        {"-qg size d", true, false, false, goSize, {}, {"d"}},
        {"-zx/skip d", false, true, false, std::nullopt, {"/skip"}, {"d"}},
        {"-q -- -z", true, false, false, std::nullopt, {}, {"-z"}},
    };
    for (const TCase& c : cases) {
        const auto parsed = ParseCommandLine(Words(c.Line));
        const auto* options = std::get_if<TCliOptions>(&parsed);
        ASSERT_TRUE(options) << c.Line;
        EXPECT_EQ(options->Quiet, c.Quiet) << c.Line;
        EXPECT_EQ(options->ZeroBytes, c.Zero) << c.Line;
        EXPECT_EQ(options->NullSeparated, c.Null) << c.Line;
        EXPECT_EQ(options->GroupOrder, c.Order) << c.Line;
        EXPECT_EQ(options->ExcludeFolders, c.Excluded) << c.Line;
        EXPECT_EQ(options->Folders, c.Folders) << c.Line;
    }
    // -h still asks for help when it follows another flag in the same word.
    EXPECT_TRUE(std::holds_alternative<TShowHelp>(ParseCommandLine({"-qh"})));
    EXPECT_TRUE(std::holds_alternative<TShowVersion>(ParseCommandLine({"-V"})));
    // The cases are an unknown letter y, null separation together with csv output, and a g at the
    // end of its word with no value after it.
    for (const char* line : {"-qy d", "-0 -f csv d", "-qg"})
        EXPECT_TRUE(std::holds_alternative<TUsageError>(ParseCommandLine(Words(line)))) << line;
}

class CliRun : public ::testing::Test, public test::TCliHarness {
protected:
    using TCliHarness::Run;
    CliRun() {
        dir.WriteFile("a/same.txt", "same");
        dir.WriteFile("b/same.txt", "same");
        dir.WriteFile("c/same.txt", "emas");
        dir.WriteFile("a/big.bin", "0123456789");
        dir.WriteFile("b/big.bin", "0123456789");
        dir.WriteFile("a/alone", "x");
    }

    quorvane::test::TTempDir dir;
};

TEST_F(CliRun, PrintsGroupsInDisplayOrderSeparatedByEmptyLines) {
    ASSERT_EQ(Run("-c crc " + dir.Path()), esRan) << err.str();
    const std::string text = out.str();
    // Name/Size order: big.bin before same.txt; the odd same.txt is split off by its content.
    const std::string big = dir / "a/big.bin\n", same = dir / "a/same.txt\n";
    // Two groups of two paths, the b/ paths as long as the a/ ones, and one empty line between the
    // groups give 2 * (big + same) + 1 characters.
    EXPECT_EQ(text.size(), 2 * (big.size() + same.size()) + 1) << text;
    EXPECT_LT(text.find("big.bin"), text.find("same.txt"));
    EXPECT_NE(text.find(".bin\n\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("c/same.txt"), std::string::npos);
    // Two 10-byte and two 4-byte files make 28 bytes.
    EXPECT_NE(err.str().find("4 files (28 bytes) in 2 groups"), std::string::npos) << err.str();
}

TEST_F(CliRun, SummaryCountsAHardLinkedFileOnce) {
    // The hard link c/big.bin is listed as a fifth file, but its bytes are not added again, so the
    // total stays 28.
    ASSERT_EQ(::link((dir / "a/big.bin").c_str(), (dir / "c/big.bin").c_str()), 0);
    ASSERT_EQ(Run("-c crc " + dir.Path()), esRan) << err.str();
    EXPECT_NE(out.str().find(dir / "c/big.bin\n"), std::string::npos) << out.str();
    EXPECT_NE(err.str().find("5 files (28 bytes) in 2 groups (hard links counted once)"),
              std::string::npos)
        << err.str();
}

TEST_F(CliRun, CsvAndJsonCarryEveryFile) {
    ASSERT_EQ(Run("-q -c md5 -f csv " + dir.Path()), esRan);
    // The header is compared up to the newline, so the \r left behind shows that lines end in
    // CRLF.
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')),
              "group,path,name,size,date,checksum,unreadable\r");
    EXPECT_NE(out.str().find(",big.bin,10,"), std::string::npos);
    EXPECT_TRUE(err.str().empty()) << "quiet: " << err.str();

    // Grouping by size alone does not compare content, so c/same.txt now joins the other 4-byte
    // files.
    ASSERT_EQ(Run("-q -g size -f json " + dir.Path()), esRan);
    const std::string json = out.str();
    EXPECT_EQ(json.front(), '[');
    EXPECT_NE(json.find("\"group\": 2"), std::string::npos);
    EXPECT_NE(json.find("\"path\": \"" + dir / "c/same.txt\""), std::string::npos);
}

TEST_F(CliRun, SavedListGivesTheSameGroupsWithoutAWalk) {
    const std::string list = dir / "run.qfl";
    ASSERT_EQ(Run("-q -c crc --save-list " + list + " " + dir.Path()), esRan);
    const std::string searched = out.str();
    // A file added after the list was saved must not show up, because --load-list does not walk
    // the folders.
    dir.WriteFile("d/same.txt", "same"); // not seen: no walk
    ASSERT_EQ(Run("-q -c crc --load-list " + list), esRan) << err.str();
    EXPECT_EQ(out.str(), searched);
}

TEST_F(CliRun, ExportsTheResultsListInTheFormatOfTheExtension) {
    // The last --export wins, and the report is written with the lower-case extension r.xls.
    ASSERT_EQ(Run("-q -c crc --export " + dir / "r.CSV" + " --export " + dir / "r.Xls" + " " +
                  dir.Path()),
              esRan)
        << err.str();
    // The last --export counts; the spreadsheet gets the lower-case extension.
    EXPECT_FALSE(std::filesystem::exists(dir / "r.CSV"));
    std::ifstream xls(dir / "r.xls", std::ios::binary);
    // The first 8 bytes must match the signature the test expects for a spreadsheet.
    std::string magic(8, '\0');
    xls.read(magic.data(), 8);
    EXPECT_EQ(magic, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");

    ASSERT_EQ(Run("-q -c crc --export " + dir / "r.CSV" + " " + dir.Path()), esRan);
    const std::string text = quorvane::test::ReadFile(dir / "r.CSV");
    // The CSV report uses quoted, semicolon-separated fields, unlike the -f csv output.
    EXPECT_EQ(text.substr(0, text.find('\n')), "\"Date\";\"Path\"\r");
    EXPECT_NE(text.find("\"big.bin\"\r\n\"Size: 10\"\r\n"), std::string::npos) << text;

    // Exporting into a folder that does not exist fails, and the message names the path.
    EXPECT_EQ(Run("-q --export " + dir / "missing/r.txt" + " " + dir.Path()), esFailure);
    EXPECT_NE(err.str().find(dir / "missing/r.txt"), std::string::npos) << err.str();
}

TEST_F(CliRun, FailuresAndInterruption) {
    EXPECT_EQ(Run("--load-list " + dir / "missing.qfl"), esFailure);
    EXPECT_NE(err.str().find("missing.qfl"), std::string::npos);
    EXPECT_EQ(Run("-p " + dir / "missing.qvp"), esFailure);
    // A 300-character mask makes the run fail.
    EXPECT_EQ(Run("-i " + std::string(300, '*') + " " + dir.Path()), esFailure);

    // With interrupted set before the run, the harness reports an interruption and no groups are
    // printed.
    interrupted = true;
    EXPECT_EQ(Run("-q " + dir.Path()), esInterrupted);
    EXPECT_TRUE(out.str().empty());
}

// Filters from a configuration folder of the test's own, which the run must leave as it was.
class CliFilterRun : public CliRun {
protected:
    std::string ConfigText() const {
        return quorvane::test::ReadFile(config / "Brindlecot/quorvane.ini");
    }

    quorvane::test::TTempDir config;
    quorvane::test::TScopedEnv configHome{"XDG_CONFIG_HOME", config.Path()};
};

// Name like *.bin, as hex text.
constexpr const char* kBinsHex = "FFFFFFFF00010000000006050000002A2E62696E0100000006052A2E62696E";

TEST_F(CliFilterRun, DefaultFiltersCountWithoutAFileAndNothingIsWritten) {
    ASSERT_EQ(Run("-c crc --filter documents " + dir.Path()), esRan) << err.str();
    // Only the same.txt pair passes the documents filter: two paths, 8 bytes, one group.
    EXPECT_EQ(out.str().size(), 2 * (dir / "a/same.txt\n").size()) << out.str();
    EXPECT_NE(out.str().find(dir / "b/same.txt\n"), std::string::npos) << out.str();
    EXPECT_NE(err.str().find("2 files (8 bytes) in 1 groups"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(config / "Brindlecot"));

    // "Not Support files" hides only support files: every group shows.
    ASSERT_EQ(Run(std::vector<std::string>{"-q", "-c", "crc", "--filter", "Not Support files",
                                           dir.Path()}),
              esRan);
    EXPECT_NE(out.str().find("big.bin"), std::string::npos);
    EXPECT_NE(out.str().find("same.txt"), std::string::npos);
    // Inline form; no file passes, so nothing is printed and the summary shows zeros.
    ASSERT_EQ(Run(std::vector<std::string>{"-c", "crc", "--filter=Compressed files", dir.Path()}),
              esRan);
    EXPECT_TRUE(out.str().empty()) << out.str();
    EXPECT_NE(err.str().find("0 files (0 bytes) in 0 groups"), std::string::npos) << err.str();
}

TEST_F(CliFilterRun, TheExportHoldsOnlyTheFilesThatPass) {
    const std::string report = dir / "bins.txt";
    // The hex filter lets only the big.bin pair through, and the export holds just those.
    ASSERT_EQ(Run(std::string("-q -c crc --export ") + report + " --filter-hex " + kBinsHex + " " +
                  dir.Path()),
              esRan)
        << err.str();
    const std::string text = quorvane::test::ReadFile(report);
    EXPECT_NE(text.find("big.bin\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("same.txt"), std::string::npos) << text;
}

TEST_F(CliFilterRun, StoredAndHexFiltersLeaveThePassingGroups) {
    // --filter bins finds the stored Bins, and the stored Documents, holding the bins filter, is
    // used instead of the built-in documents filter; each case must pass only big.bin.
    config.WriteFile("Brindlecot/quorvane.ini",
                     std::string("[Filters]\nBins=") + kBinsHex + "\nDocuments=" + kBinsHex + "\n");
    const std::string before = ConfigText();
    for (const std::string& filter : std::vector<std::string>{
             "--filter bins", "--filter Documents", std::string("--filter-hex ") + kBinsHex}) {
        ASSERT_EQ(Run("-c crc -f csv " + filter + " " + dir.Path()), esRan) << filter << err.str();
        EXPECT_NE(out.str().find(",big.bin,10,"), std::string::npos) << filter;
        EXPECT_EQ(out.str().find("same.txt"), std::string::npos) << filter;
        EXPECT_NE(err.str().find("2 files (20 bytes) in 1 groups"), std::string::npos) << err.str();
    }
    // Reading stored filters must leave the configuration file byte for byte as it was.
    EXPECT_EQ(ConfigText(), before);
}

TEST_F(CliFilterRun, AFilterThatCannotBeUsedStopsBeforeTheSearch) {
    config.WriteFile("Brindlecot/quorvane.ini",
                     "[Filters]\nCut=FFFFFFFF0102000000\nEmpty=\nBadDate="
                     "FFFFFFFF00010000000006020000007A2A030000000602"
                     "7A2A\n");
    const struct {
        std::string Arguments;
        std::string Says;
    } cases[] = {
        {"--filter Cut", "The filter \"Cut\" cannot be used: damaged filter criteria at byte 5"},
        {"--filter Empty", "The filter \"Empty\" cannot be used: the filter has no conditions"},
        {"--filter Gone", "The filter \"Gone\" cannot be used: there is no stored filter"},
        {"--filter BadDate", "The filter \"BadDate\" cannot be used: the filter condition Date"},
        {"--filter-hex FFFFFFFF01", "The filter of --filter-hex cannot be used: Damaged"},
        {"--filter-hex XY", "The filter of --filter-hex cannot be used: Damaged filter text"},
    };
    // Each unusable filter fails the run before any search: the exit status is a failure, err
    // carries the expected message, and nothing is printed on out.
    for (const auto& c : cases) {
        EXPECT_EQ(Run("-c crc " + c.Arguments + " " + dir.Path()), esFailure) << c.Arguments;
        EXPECT_NE(err.str().find(c.Says), std::string::npos) << err.str();
        EXPECT_TRUE(out.str().empty()) << c.Arguments;
    }
}

// Runs the shell command and returns what it wrote, setting `status` to its exit status.
std::string Output(const std::string& command, int& status) {
    // popen runs the command through the shell; callers append 2>&1 so stderr is captured too.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("popen failed");
    std::string output;
    char buffer[256];
    // The loop stops when fread returns 0, at end of output or on error.
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    // pclose returns the wait status, and WEXITSTATUS takes the exit code out of it.
    status = WEXITSTATUS(::pclose(pipe));
    return output;
}

TEST(CliBinary, RunsFromTheShell) {
    quorvane::test::TTempDir dir;
    dir.WriteFile("one/f", "twin");
    dir.WriteFile("two/f", "twin");
    const std::string cli = QUORVANE_CLI_BINARY;
    int status = 0;
    std::string output = Output(cli + " -q -c crc " + dir.Path() + " 2>&1", status);
    EXPECT_EQ(status, 0) << output;
    // With -q only the two paths of the one group are printed.
    EXPECT_EQ(output.size(), (dir / "one/f\n").size() * 2) << output;

    // Bad usage: one line saying what is wrong, one pointing to the help.
    output = Output(cli + " --frobnicate " + dir.Path() + " 2>&1", status);
    // A usage error ends with status 1.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(output, "quorvane-cli: unknown option --frobnicate\nTry 'quorvane-cli --help'.\n");
}

// In /proc/<pid>/status, SigCgt is a hex mask of the signals the process catches, with signal n at
// bit n-1. Returns false if the file cannot be read or has no such line.
bool CatchesSignal(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigCgt:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
    return false;
}

TEST(CliBinary, SigtermCancelsCleanlyAndEndsWith143) {
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    // The child sends its stdout into the pipe and searches /usr; if execl fails, it exits with
    // 127.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        // A walk that takes far longer than the signal takes to come.
        ::execl(QUORVANE_CLI_BINARY, "quorvane-cli", "-q", "/usr", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(output[1]);
    // Waiting until the child catches SIGTERM keeps the signal from arriving while its default
    // action would still kill the process.
    while (!CatchesSignal(child, SIGTERM))
        ::usleep(1000);
    ::kill(child, SIGTERM);
    std::string printed;
    char buffer[256];
    // read returns 0 only when every write end is closed, which is why the parent closed its copy
    // before this loop; the child's copy closes when it exits.
    for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, static_cast<std::size_t>(got));
    ::close(output[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A normal exit shows the program handled SIGTERM itself instead of dying of the signal.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 143);
    // A cancelled search must print no partial groups.
    EXPECT_TRUE(printed.empty()) << printed.substr(0, 200);
}

} // namespace
} // namespace quorvane::cli
