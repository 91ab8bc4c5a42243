/*
 * Turns the argument vector of quorvane-cli into one of four results: filled-in options, a request
 * for help, a request for the version, or a usage error. TArgumentReader hands the arguments out
 * one at a time, splitting clusters of short options and the "--name=value" form of long ones.
 * ParseCommandLine dispatches each option by name and, for options that take a value, asks the
 * reader for it right after Take returned that option. After the last argument it checks the
 * options against each other. UsageText is the help printed for -h.
 */
#include "CliOptions.h"

#include <array>
#include <functional>
#include <string_view>
#include <utility>

#include "reports/ReportTarget.h"

namespace quorvane::cli {
namespace {

// The position of each name is also the number accepted for it and the value cast to TGroupOrder
// in ParseCommandLine, so this order must follow the enumerators' values; the same holds for the
// compare modes below and TCompareMode.
constexpr std::array<std::string_view, 5> kGroupOrderNames = {"name-size", "name", "size",
                                                              "size-name", "name-size-date"};
constexpr std::array<std::string_view, 4> kCompareModeNames = {"none", "crc", "md4", "md5"};

// A value given by name or by its number.
template <std::size_t N>
std::optional<int> ParseChoice(std::string_view value,
                               const std::array<std::string_view, N>& names) {
    // A value matches a name exactly or the decimal text of its index: "size" and "2" both give 2,
    // while "02" or "Size" match nothing and give nullopt.
    for (std::size_t i = 0; i < N; ++i)
        if (value == names[i] || value == std::to_string(i))
            return static_cast<int>(i);
    return std::nullopt;
}

// Describes one action option: its exact spelling, the file operation it requests, and whether a
// value (a folder or an archive) follows it.
struct TActionOption {
    std::string_view Name;
    TFileOperation Operation;
    bool TakesTarget;
};

// The four actions; ParseCommandLine allows at most one of them per command line, and only
// --move-to and --zip read a value.
constexpr TActionOption kActionOptions[] = {
    {"--delete", TFileOperation::Delete, false},
    {"--trash", TFileOperation::Recycle, false},
    {"--move-to", TFileOperation::Move, true},
    {"--zip", TFileOperation::Compress, true},
};

// Only an exact, whole-name match counts; nullptr lets the caller go on to the remaining option
// names.
const TActionOption* FindActionOption(std::string_view argument) {
    for (const TActionOption& option : kActionOptions)
        if (argument == option.Name)
            return &option;
    return nullptr;
}

// One argument of the command line as the parser sees it: an operand (a folder), or an option
// with the value given after "=" in its long form.
struct TArgument {
    // For an option this is its name without any "=value" part; for an operand it is the whole
    // argument.
    std::string Text;
    bool IsOption = false;
    // Present only for a long option written with "=": "--group=size" gives "size", and "--group="
    // gives an empty string rather than nullopt.
    std::optional<std::string> InlineValue;
};

// Hands out the arguments one at a time. A cluster of short options is taken apart ("-qz" gives
// "-q", then "-z"); an option that takes a value takes the rest of its cluster ("-gsize"), else
// the next argument. "--" ends the options: what follows is an operand even if it starts with "-".
class TArgumentReader {
public:
    explicit TArgumentReader(const std::vector<std::string>& arguments) : FArguments(arguments) {}

    std::optional<TArgument> Take() {
        // Letters left from a cluster come out first, each as its own short option: after "-qz"
        // was taken as "-q", this call gives "-z".
        if (!FCluster.empty()) {
            TArgument option{std::string{'-', FCluster.front()}, true, std::nullopt};
            FCluster.erase(0, 1);
            return option;
        }
        // "--" is consumed only the first time it appears; any later "--" reaches the operand
        // branch below as a folder.
        if (!FOptionsEnded && FNext < FArguments.size() && FArguments[FNext] == "--") {
            FOptionsEnded = true;
            ++FNext;
        }
        if (FNext >= FArguments.size())
            return std::nullopt;
        std::string text = FArguments[FNext++];
        // After "--", and for a lone "-" or any text not starting with "-", the argument is an
        // operand.
        if (FOptionsEnded || text.size() < 2 || text[0] != '-')
            return TArgument{std::move(text), false, std::nullopt};
        // A short option keeps its first two characters; the rest waits in FCluster, where it
        // becomes either the option's value (through Value) or further options: "-gsize" gives
        // "-g", with "size" waiting.
        if (!text.starts_with("--")) {
            FCluster = text.substr(2);
            text.resize(2);
            return TArgument{std::move(text), true, std::nullopt};
        }
        std::optional<std::string> inlineValue;
        // The split is at the first "=", so "--filter-hex=ab=cd" gives the name "--filter-hex" and
        // the value "ab=cd".
        if (const auto equals = text.find('='); equals != std::string::npos) {
            inlineValue = text.substr(equals + 1);
            text.resize(equals);
        }
        return TArgument{std::move(text), true, std::move(inlineValue)};
    }

    // The value of the option just taken.
    std::optional<std::string> Value(const TArgument& option) {
        // The inline value comes first, then the rest of the cluster, which is cleared so that it
        // is not handed out again as options, then the next argument whatever it looks like: "-g
        // -q" takes "-q" as the group order. The result is nullopt only at the end of the
        // arguments.
        if (option.InlineValue)
            return option.InlineValue;
        if (!FCluster.empty())
            return std::exchange(FCluster, {});
        if (FNext >= FArguments.size())
            return std::nullopt;
        return FArguments[FNext++];
    }

private:
    // The reader keeps a reference and copies nothing, so the vector must outlive it; FNext
    // indexes the next whole argument to read.
    const std::vector<std::string>& FArguments;
    std::size_t FNext = 0;
    std::string FCluster; // short options still to hand out, after the "-" and the one taken
    // Set once "--" is seen and never cleared, so every later argument is an operand.
    bool FOptionsEnded = false;
};

} // namespace

std::string UsageText() {
    return "Usage: quorvane-cli [OPTIONS] FOLDER...\n"
           "Finds duplicate files in the folders and prints them, one group after another.\n"
           "\n"
           "  -x, --exclude-folder DIR   leave out a folder and everything below it (repeatable)\n"
           "  -i, --include MASK         take only files matching a mask (repeatable; default "
           "*.*)\n"
           "  -e, --exclude MASK         leave out files matching a mask (repeatable)\n"
           "      --hidden-folders       also walk hidden folders\n"
           "      --hidden-files         also take hidden files\n"
           "  -z, --zero                 also take files of zero bytes\n"
           "  -g, --group ORDER          name-size (default), name, size, size-name, "
           "name-size-date, or 0-4\n"
           "  -c, --compare MODE         none (default), crc, md4, md5, or 0-3\n"
           "  -p, --profile FILE.qvp     take the search criteria from a saved profile; folders\n"
           "                             given on the command line are added to its folders (a\n"
           "                             profile without folders stands for every fixed drive\n"
           "                             only when no folder is given)\n"
           "      --load-list FILE.qfl   group the files of a saved files list instead of "
           "searching\n"
           "      --save-list FILE.qfl   save every file found as a files list (before printing:\n"
           "                             when it cannot be saved, nothing is printed)\n"
           "      --filter NAME          show only the files that pass a stored filter of the\n"
           "                             Filter menu (the five default filters always count)\n"
           "      --filter-hex HEX       show only the files that pass a filter given as the hex\n"
           "                             text of its criteria, as the configuration file keeps it\n"
           "      --export FILE          save the results list as the window does, in the format\n"
           "                             of the extension: .xls, .csv, .txt, .htm, .html or .xml\n"
           "  -f, --format FORMAT        text (default: full paths, groups separated by an empty\n"
           "                             line), csv or json\n"
           "  -0, --null                 text output: end every path with a zero byte and every\n"
           "                             group with one more, for names that hold line breaks\n"
           "  -q, --quiet                no progress, summary, warnings or notices on stderr\n"
           "      --delete               delete every file of each group but the first listed\n"
           "      --trash                move those files to the trash\n"
           "      --move-to DIR          move those files below DIR, each with its folder path\n"
           "                             (DIR/home/me/a.txt); an existing file is never replaced\n"
           "      --zip FILE.zip         store those files in a zip archive with their folder\n"
           "                             paths (added to an existing one), then delete them\n"
           "      --dry-run              print what the action would do and touch nothing\n"
           "      --no-cache             neither read nor write the hash cache\n"
           "      --clear-cache          empty the hash cache first; given without a folder,\n"
           "                             profile or files list, only empty it\n"
           "  -h, --help                 show this help\n"
           "  -V, --version              show the version\n"
           "\n"
           "Short options combine (-qz) and take a value attached (-gsize) or apart (-g size).\n"
           "\n"
           "A folder that cannot be read is named on stderr with the reason; the search goes on.\n"
           "Files that cannot be read have no contents to compare. Text output leaves out a\n"
           "group made only of such files and lists them on stderr; csv and json keep it and\n"
           "mark it with the unreadable field (true or false).\n"
           "In json, a path or name that is not valid UTF-8 shows U+FFFD for the bytes that are\n"
           "not, and path_bytes (or name_bytes) then gives its exact bytes, with % and every\n"
           "byte that is not UTF-8 written as %XX.\n"
           "\n"
           "An action (at most one) never touches the first file of a group, a file that\n"
           "could not be read, a file in a protected folder, nor, while \"Don't allow\n"
           "delete/move files without comparing\" is on, a file whose contents were not\n"
           "compared: the last two follow the settings of the window, which are read and\n"
           "never changed. With an action stdout lists its steps instead of the groups, one\n"
           "line per file: the operation (delete, trash, move, zip), a tab, the file, and for a\n"
           "move or zip a tab and the target or archive entry (with -0: each field ends with a\n"
           "zero byte, each step with one more). A file that was not acted on is named on\n"
           "stderr with the reason.\n"
           "\n"
           "With -c crc, md4 or md5 the checksums of the files read are kept in a hash cache,\n"
           "$XDG_CACHE_HOME/quorvane/hashes.bin (~/.cache/quorvane/ when XDG_CACHE_HOME is\n"
           "not set), and a later run takes a file's checksum from it instead of reading the\n"
           "file while its device, inode, size, modification and change time are unchanged.\n"
           "Entries of files not met in the last 8 runs that used the cache are dropped, and\n"
           "at most 1,000,000 are kept. A damaged cache file is ignored and rebuilt, with a\n"
           "note. Runs at the same time each keep their entries. The window's setting \"Use\n"
           "hash cache\" does not apply here: only --no-cache turns it off.\n"
           "\n"
           "Exit status: 0 when the search ran (with or without duplicates, also when files or\n"
           "folders could not be read), 1 for bad usage, 2 for a failure (a named folder that\n"
           "does not exist or is not a folder, a profile, files list or filter that cannot be\n"
           "read or used, a file an action could not act on, an action refused), 130 when\n"
           "interrupted with Ctrl-C, 143 when ended by SIGTERM.\n";
}

// Arguments are handled left to right, and the first error ends the parse. -h or -V returns as
// soon as it is reached, so later mistakes are not reported, but a mistake before it wins.
TParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    TCliOptions options;
    TArgumentReader reader(arguments);
    while (const std::optional<TArgument> argument = reader.Take()) {
        if (!argument->IsOption) {
            // Operands become folders in the order given, duplicates included.
            options.Folders.push_back(argument->Text);
            continue;
        }
        const std::string& name = argument->Text;

        // Flags only ever set true, so repeating one does nothing; "--zero=1" is refused, and a
        // short flag can never carry an inline value.
        const auto flag = [&](bool& target) -> std::optional<TUsageError> {
            if (argument->InlineValue)
                return TUsageError{"option " + name + " takes no value"};
            target = true;
            return std::nullopt;
        };
        // The callback runs only when a value exists; with none, the error names the option as it
        // was written.
        const auto value =
            [&](const std::function<std::optional<TUsageError>(const std::string&)>& use)
            -> std::optional<TUsageError> {
            const std::optional<std::string> text = reader.Value(*argument);
            if (!text)
                return TUsageError{"option " + name + " needs a value"};
            return use(*text);
        };
        // Used for the repeatable options: each occurrence adds one entry, while assign below
        // keeps only the last value given.
        const auto append = [&](std::vector<std::string>& list) {
            return value([&](const std::string& text) -> std::optional<TUsageError> {
                list.push_back(text);
                return std::nullopt;
            });
        };
        const auto assign = [&](std::string& target) {
            return value([&](const std::string& text) -> std::optional<TUsageError> {
                target = text;
                return std::nullopt;
            });
        };

        // A second action is refused even when it repeats the first. An action without a target
        // rejects "=value", and one with a target rejects an empty value such as "--move-to=".
        const auto chooseAction = [&](const TActionOption& action) -> std::optional<TUsageError> {
            if (options.Action)
                return TUsageError{"only one of --delete, --trash, --move-to and --zip can be "
                                   "given"};
            if (!action.TakesTarget) {
                if (argument->InlineValue)
                    return TUsageError{"option " + name + " takes no value"};
                options.Action = TActionRequest{action.Operation, {}};
                return std::nullopt;
            }
            return value([&](const std::string& text) -> std::optional<TUsageError> {
                if (text.empty())
                    return TUsageError{"option " + name + " needs a value"};
                options.Action = TActionRequest{action.Operation, text};
                return std::nullopt;
            });
        };

        // Stays empty when the option was accepted; each branch below fills it with the result of
        // its handler.
        std::optional<TUsageError> error;
        if (name == "-h" || name == "--help")
            return TShowHelp{};
        if (name == "-V" || name == "--version")
            return TShowVersion{};
        if (name == "-x" || name == "--exclude-folder")
            error = append(options.ExcludeFolders);
        else if (name == "-i" || name == "--include")
            error = append(options.IncludeMasks);
        else if (name == "-e" || name == "--exclude")
            error = append(options.ExcludeMasks);
        else if (name == "--hidden-folders")
            error = flag(options.HiddenFolders);
        else if (name == "--hidden-files")
            error = flag(options.HiddenFiles);
        else if (name == "-z" || name == "--zero")
            error = flag(options.ZeroBytes);
        else if (name == "-q" || name == "--quiet")
            error = flag(options.Quiet);
        else if (name == "-0" || name == "--null")
            error = flag(options.NullSeparated);
        else if (name == "-g" || name == "--group")
            error = value([&](const std::string& text) -> std::optional<TUsageError> {
                // The choice's index is cast straight to the enum, which is why the name table
                // must follow the enumerators.
                if (const auto order = ParseChoice(text, kGroupOrderNames)) {
                    options.GroupOrder = static_cast<TGroupOrder>(*order);
                    return std::nullopt;
                }
                return TUsageError{"unknown group order \"" + text + "\""};
            });
        else if (name == "-c" || name == "--compare")
            error = value([&](const std::string& text) -> std::optional<TUsageError> {
                if (const auto mode = ParseChoice(text, kCompareModeNames)) {
                    options.CompareMode = static_cast<TCompareMode>(*mode);
                    return std::nullopt;
                }
                return TUsageError{"unknown compare mode \"" + text + "\""};
            });
        else if (name == "-f" || name == "--format")
            error = value([&](const std::string& text) -> std::optional<TUsageError> {
                // Format names are matched exactly and are case-sensitive: "JSON" is an unknown
                // format.
                if (text == "text")
                    options.Format = TOutputFormat::Text;
                else if (text == "csv")
                    options.Format = TOutputFormat::Csv;
                else if (text == "json")
                    options.Format = TOutputFormat::Json;
                else
                    return TUsageError{"unknown output format \"" + text + "\""};
                return std::nullopt;
            });
        else if (name == "-p" || name == "--profile")
            error = assign(options.Profile);
        else if (name == "--load-list")
            error = assign(options.LoadList);
        else if (name == "--save-list")
            error = assign(options.SaveList);
        else if (const TActionOption* action = FindActionOption(name))
            error = chooseAction(*action);
        else if (name == "--dry-run")
            error = flag(options.DryRun);
        else if (name == "--no-cache")
            error = flag(options.NoCache);
        else if (name == "--clear-cache")
            error = flag(options.ClearCache);
        else if (name == "--export")
            error = value([&](const std::string& text) -> std::optional<TUsageError> {
                // The text is kept only when ChooseReportTarget yields a target; the error lists
                // the extensions the help names.
                if (!ChooseReportTarget(text))
                    return TUsageError{"--export: \"" + text +
                                       "\" does not end in .xls, .csv, .txt, .htm, .html or .xml"};
                options.Export = text;
                return std::nullopt;
            });
        else if (name == "--filter" || name == "--filter-hex")
            error = value([&](const std::string& text) -> std::optional<TUsageError> {
                // This refuses two filters of either kind, including a repeated --filter. An empty
                // filter name is an error, but the hex text is stored as given, even when empty.
                if (options.Filter || options.FilterHex)
                    return TUsageError{"only one filter can be given"};
                if (name == "--filter-hex")
                    options.FilterHex = text;
                else if (text.empty())
                    return TUsageError{"option --filter needs a filter name"};
                else
                    options.Filter = text;
                return std::nullopt;
            });
        else
            error = TUsageError{"unknown option " + name};
        // This check runs before the next argument is taken, so an error from one option stops the
        // whole parse.
        if (error)
            return *error;
    }
    // When OnlyClearCache holds, the checks on folders below are skipped, but an action, a dry
    // run, a list to save or an export given alongside it is a usage error.
    if (options.OnlyClearCache()) {
        if (options.Action || options.DryRun || !options.SaveList.empty() ||
            !options.Export.empty())
            return TUsageError{"--clear-cache alone takes no other task: give folders to search"};
        return options;
    }
    // Something must be searched or grouped: folders, a profile or a saved files list; the other
    // options alone are not enough.
    if (options.Folders.empty() && options.Profile.empty() && options.LoadList.empty())
        return TUsageError{"no folder to search"};
    // A loaded list stands in for the search, so folders are refused with it; a profile given
    // together with a list is not checked here.
    if (!options.LoadList.empty() && !options.Folders.empty())
        return TUsageError{"--load-list takes no folders: the list replaces the search"};
    // A dry run only describes what an action would do, so it needs an action to describe.
    if (options.DryRun && !options.Action)
        return TUsageError{"--dry-run needs an action: --delete, --trash, --move-to or --zip"};
    // An action prints its steps as text, so any other format is refused with it; "-f text" given
    // explicitly still passes.
    if (options.Action && options.Format != TOutputFormat::Text)
        return TUsageError{"--format does not apply to an action: its steps are printed as text"};
    // The zero-byte separators exist only for text output, so -0 together with csv or json is
    // refused.
    if (options.NullSeparated && options.Format != TOutputFormat::Text)
        return TUsageError{"--null applies to text output only"};
    return options;
}

} // namespace quorvane::cli
