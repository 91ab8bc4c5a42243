/*
 * Runs one command-line search through a TPipelineController and a TTerminalView, all on the
 * calling thread. A run that asks only to clear the hash cache does just that and returns.
 * Otherwise the options become settings and a row filter, and a requested action is checked. A
 * search or a list load then starts, and the loop pumps the view's queue until the controller is
 * idle and no worker is left. After that the list is saved, the results are exported, the groups
 * are printed, the summary is written and the action runs, in that order.
 */
#include "CliRunner.h"

#include "ActionRunner.h"
#include "CliCriteria.h"
#include "CliFilter.h"
#include "GroupPrinter.h"
#include "TerminalView.h"
#include "app/PipelineController.h"
#include "cache/HashCacheFile.h"
#include "platform/Mounts.h"
#include "reports/ExportList.h"

namespace quorvane::cli {
namespace {

// Written before the search when no comparison mode is set, no list is loaded and the run is not
// quiet; it takes the place of the pipeline's own dialog, which DontShowCompareMessage silences.
constexpr std::string_view kCompareWarningText =
    "Contents are not compared: the files of a group may differ.\n"
    "Give -c crc, -c md4 or -c md5 to compare them.";

} // namespace

// Returns esRan, esFailure, esInterrupted or RunAction's status; exceptions from the cache,
// criteria, filter, save and export steps become one "error:" line and esFailure.
int RunCli(const TCliOptions& options, std::ostream& out, std::ostream& err,
           const std::atomic<bool>& interrupted, bool progressOnTerminal) {
    // Needs no settings, controller or warning: the cache folder is cleared and the run ends.
    if (options.OnlyClearCache()) {
        try {
            THashCacheFile(HashCacheFolder()).Clear();
        } catch (const std::exception& error) {
            err << "error: " << error.what() << '\n';
            return esFailure;
        }
        return esRan;
    }
    TSettings settings;
    TRowPredicate filter;
    // Either call may throw on options it cannot use, and both run before any work starts.
    try {
        settings.Criteria = CriteriaFor(options, FixedDriveRoots());
        filter = CliFilter(options);
    } catch (const std::exception& error) {
        err << "error: " << error.what() << '\n';
        return esFailure;
    }
    if (options.Action) {
        // A non-empty text refuses the action, and the run stops before any search begins.
        if (const std::string refusal = PrepareAction(*options.Action, settings);
            !refusal.empty()) {
            err << "error: " << refusal << '\n';
            return esFailure;
        }
    } else {
        // Without an action nothing is acted on, so the protection rules have nothing to guard.
        settings.ProtectedFolders.clear();
    }
    settings.UseHashCache = !options.NoCache;
    // The window's warning points to its settings dialog; the command line says its own.
    settings.DontShowCompareMessage = true;
    if (!options.Quiet && options.LoadList.empty() && settings.Criteria.CompareMode == cmNone)
        err << "warning: " << kCompareWarningText << '\n';

    TSimpleQueue queue;
    TTerminalView view(queue, err, options.Quiet, progressOnTerminal);
    TPipelineController controller(queue, view, settings);
    // Cleared through the controller, so the cache object its workers later use starts empty.
    if (options.ClearCache) {
        try {
            controller.ClearHashCache();
        } catch (const std::exception& error) {
            err << "error: " << error.what() << '\n';
            return esFailure;
        }
    }
    if (!options.LoadList.empty())
        controller.LoadFilesList(options.LoadList);
    else
        controller.StartSearch();

    bool cancelled = false;
    // The loop goes on after a cancel: SearchExecute makes the controller idle at once, but the
    // workers still have to finish.
    while (controller.Busy() || controller.WorkerRunning()) {
        view.WaitForMessages();
        view.ShowProgress(controller.SearchProgress());
        // Only the first interrupt is passed on, and only while busy; SearchExecute asks each
        // running worker to stop.
        if (interrupted.load() && !cancelled && controller.Busy()) {
            controller.SearchExecute(); // the Search action while busy: cancel
            cancelled = true;
        }
    }
    // Runs the tasks still queued after the last worker ended, so their messages come before any
    // result; SetCommandsEnabled(true) then erases the progress line.
    queue.Drain();
    view.SetCommandsEnabled(true);
    // A signal that arrived after the controller went idle also ends the run here, and nothing is
    // printed.
    if (cancelled || interrupted.load()) {
        if (!options.Quiet)
            err << "Cancelled.\n";
        return esInterrupted;
    }
    // Set by an error shown before classification, such as a search with no folders.
    if (view.Failed())
        return esFailure;
    for (const TUnreadFolder& folder : controller.UnreadFolders())
        view.ShowMessage(TMessageKind::Warning,
                         "cannot read folder " + folder.Path + ": " + folder.Reason);

    // The filter narrows the results grid that export and printing read; SaveFilesList writes the
    // controller's whole files list.
    if (filter)
        controller.Results().SetFilter(filter);
    // Saved first: a list that cannot be written stops the run before anything is printed.
    if (!options.SaveList.empty()) {
        try {
            controller.SaveFilesList(options.SaveList);
        } catch (const std::exception& error) {
            err << "error: " << error.what() << '\n';
            return esFailure;
        }
    }
    if (!options.Export.empty()) {
        const TResultGrid& results = controller.Results();
        try {
            ExportList({results.View(), results.Summary(), {}}, options.Export);
        } catch (const std::exception& error) {
            err << "error: " << error.what() << '\n';
            return esFailure;
        }
    }
    const TResultView& results = controller.Results().View();
    // With an action the groups are not printed, and the run ends with RunAction's status.
    if (!options.Action)
        PrintGroups(results, options.Format, options.NullSeparated, out);
    // Reported even when an action follows.
    if (const std::vector<std::string> unreadable = UnreadableFiles(results); !unreadable.empty())
        view.ShowUnreadableFiles(unreadable);
    if (!options.Quiet)
        err << controller.Results().SummaryText() << '\n';
    if (options.Action)
        return RunAction(controller, view, options, out, err, interrupted);
    return esRan;
}

} // namespace quorvane::cli
