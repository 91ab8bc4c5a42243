/*
 * Drives the duplicate pipeline from one thread: search, sort and checksum workers each report
 * back through a terminate callback, and each handler starts the next step. A search leads to a
 * sort and then to classification. A comparison or a loaded list leads to a sort, and a file
 * action leads to classification. A worker pointer stays non-null until its handler runs, FBusy
 * follows the view's enabled state, and FCancelRequest and FShuttingDown tell the handlers whether
 * to go on. FRestorePoint lets a cancelled re-sort bring back the previous order. The results grid
 * is emptied before any step that reorders or shrinks FFilesList, because its rows point into that
 * list.
 */
#include "app/PipelineController.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "app/PipelineMessages.h"
#include "cache/HashCacheFile.h"
#include "duplicates/ChecksumThd.h"
#include "duplicates/Classify.h"
#include "duplicates/SortThd.h"
#include "results/ResultLayout.h"
#include "search/SearchThd.h"

namespace quorvane {
namespace {

std::string Text(std::string_view text) {
    return std::string(text);
}

// Rethrows the error to read what(); an exception not derived from std::exception gives "unknown
// error".
std::string DescribeError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace

TPipelineController::TPipelineController(IMainThreadQueue& mainThread, IPipelineView& view,
                                         TSettings& settings)
    : FMainThread(mainThread), FView(view), FSettings(settings) {}

TPipelineController::~TPipelineController() {
    // Waits for any running worker, so no terminate callback runs on a destroyed controller.
    Shutdown();
}

bool TPipelineController::WorkerRunning() const {
    // The done handlers reset these pointers, so a non-null pointer means that worker has not
    // finished yet.
    return FSearchWorker || FSortWorker || FChecksumWorker;
}

bool TPipelineController::Occupied() const {
    // A file action in progress also counts; most commands do nothing while this holds.
    return WorkerRunning() || FResults.Checks().ActionRunning();
}

void TPipelineController::SetCommandsEnabled(bool idle) {
    // While busy, the Search action cancels instead of starting a search.
    FBusy = !idle;
    FView.SetCommandsEnabled(idle);
}

void TPipelineController::ClearPanels() {
    FView.SetStatusText(spFirst, "");
    FView.SetStatusText(spSecond, "");
}

void TPipelineController::ShowUnreadFolders() {
    FView.SetStatusText(spFirst, UnreadFoldersStatus(FUnreadFolders));
    FView.SetStatusHint(spFirst, UnreadFoldersHint(FUnreadFolders));
}

void TPipelineController::EmptyResults() {
    // The columns the group order shows once its rows are written, without CheckSum: an empty
    // grid has no checksum to show.
    FResults.Load(
        FFilesList, {},
        ClassifiedLayout(FSettings.Criteria.GroupOrder, FSettings.SeparateGroups, true, false));
    FView.ResultsChanged();
}

// Starts a search when idle and cancels when busy. FCancelling makes a call during a cancel do
// nothing. The workers are only asked to stop; their handlers run later, see FCancelRequest and
// drop or restore results, while the view is idle at once.
void TPipelineController::SearchExecute() {
    if (FCancelling)
        return;
    if (!FBusy) {
        StartSearch();
        return;
    }
    FCancelling = true;
    FCancelRequest = true;
    if (FSearchWorker)
        FSearchWorker->Terminate();
    if (FChecksumWorker)
        FChecksumWorker->Terminate();
    if (FSortWorker)
        FSortWorker->Cancel();
    ClearPanels();
    SetCommandsEnabled(true);
    FCancelling = false;
}

void TPipelineController::StartSearch() {
    // Refused without any message while a worker or an action runs.
    if (Occupied())
        return;
    SearchCriteria& criteria = FSettings.Criteria;
    if (criteria.IncludeFolders.empty()) {
        FView.ShowMessage(TMessageKind::Error, Text(kNoFoldersText));
        return;
    }
    // The dialog can set DontShowCompareMessage through the reference, so the warning is not
    // repeated.
    if (criteria.CompareMode == cmNone && !FSettings.DontShowCompareMessage)
        FView.MessageDlgCheck(Text(kSearchWithoutComparingText), TMessageKind::Warning,
                              Text(kDontShowAgainText), Text(kProgramCaption),
                              FSettings.DontShowCompareMessage);

    auto* worker = new TSearchThread(FMainThread, &FSearchProgress);
    try {
        worker->SetSearch(FFilesList, criteria);
    } catch (const std::exception& error) {
        // A mask the walk cannot take: nothing has changed yet.
        delete worker;
        // The worker was never started, so the previous list and results are still intact.
        FView.ShowMessage(TMessageKind::Error, error.what());
        return;
    }
    worker->SetOnTerminate([this](TThread&) { SearchDone(); });

    // State is reset only after SetSearch accepted the criteria, and the pointer is set just
    // before Start.
    SetCommandsEnabled(false);
    FFilesList.Clear();
    FUnreadFolders.clear();
    worker->SetUnreadFolders(FUnreadFolders);
    EmptyResults();
    FCancelRequest = false;
    FSearchProgress.Status("");
    FSearchProgress.Count(0);
    FSearchWorker = worker;
    worker->Start();
}

void TPipelineController::SearchDone() {
    FView.SetStatusText(spFirst, "");
    // A cancelled or shut-down search gives no result: the files found are discarded and the view
    // goes idle.
    if (FCancelRequest || FShuttingDown) {
        FSearchWorker = nullptr;
        FFilesList.Clear();
        EmptyResults();
        ClearPanels();
        SetCommandsEnabled(true);
        return;
    }
    // The sort starts before the search worker is forgotten, so that no command slips between.
    StartSort();
    FSearchWorker = nullptr;
}

void TPipelineController::StartSort() {
    // Only one sort at a time. With an empty list nothing is sorted: the restore point is dropped
    // and the view goes idle.
    if (FSortWorker)
        return;
    if (FFilesList.Empty()) {
        FRestorePoint.reset();
        SetCommandsEnabled(true);
        ClearPanels();
        ShowUnreadFolders();
        return;
    }
    // The rows point into the list the worker is about to reorder: the grid must not read them
    // meanwhile.
    EmptyResults();
    FView.ShowWaitForm();
    FView.SetWaitText(Text(kSortingText));
    ClearPanels();
    FView.ProcessMessages();
    FCancelRequest = false;
    auto* worker = new TSortThread(FMainThread, FSettings.Criteria.GroupOrder);
    worker->SetFilesList(&FFilesList);
    worker->SetCompareMode(FSettings.Criteria.CompareMode);
    // The sort gets the cache only when UseHashCache is set; otherwise it gets null.
    worker->SetHashCache(HashCacheForWorker());
    worker->SetOnTerminate(
        [this](TThread& thread) { SortDone(static_cast<TSortThread&>(thread)); });
    FSortWorker = worker;
    worker->Start();
}

void TPipelineController::SortDone(TSortThread& worker) {
    // The pointer is cleared first so Occupied turns false. The restore point is moved out so
    // every path below leaves FRestorePoint empty.
    FSortWorker = nullptr;
    ShowHashCacheNotes();
    std::optional<TSortRestorePoint> restorePoint = std::move(FRestorePoint);
    FRestorePoint.reset();
    if (FShuttingDown)
        return;
    // A cancelled sort with a restore point brings back the previous order. Without one, as after
    // a fresh search, the emptied grid stays empty.
    if (FCancelRequest) {
        if (restorePoint)
            ReturnToPreviousResults(*restorePoint);
        return;
    }
    if (std::exception_ptr error = worker.Error()) {
        // A list the sort could not finish would give wrong groups: show none.
        EmptyResults();
        SetCommandsEnabled(true);
        FView.ShowMessage(TMessageKind::Error, "Sorting the files failed: " + DescribeError(error));
        return;
    }
    ClassifySorted();
}

void TPipelineController::ReturnToPreviousResults(const TSortRestorePoint& restorePoint) {
    // The order and the group order saved at that point come back; a point taken after a
    // comparison also loses the checksums it gave.
    restorePoint.Restore(FFilesList);
    FSettings.Criteria.GroupOrder = restorePoint.GroupOrder();
    // What a cancelled comparison gives up, as when the comparison itself is cancelled.
    if (restorePoint.AfterComparison())
        ClearChecksums(FComparisonList);
    FView.ShowMessage(TMessageKind::Warning, Text(kCompareCancelledText));
    ClassifySorted();
}

void TPipelineController::ClassifySorted() {
    // Classification runs on this thread and pumps messages. If it throws, the view goes idle and
    // the exception goes on to the caller.
    FView.SetWaitText(Text(kClassifyingText));
    ClearPanels();
    SetCommandsEnabled(false);
    FView.ProcessMessages();
    try {
        ClassifyFiles();
    } catch (...) {
        SetCommandsEnabled(true);
        FView.SetStatusText(spFirst, "");
        throw;
    }
    SetCommandsEnabled(true);
    ShowUnreadFolders();
}

void TPipelineController::ClassifyFiles() {
    const TPump pump = [this] { FView.ProcessMessages(); };
    const TGroupOrder order = FSettings.Criteria.GroupOrder;
    TClassification outcome = quorvane::ClassifyFiles(FFilesList, order, FSettings.BlockDelete,
                                                      FSettings.ProtectedFolders, pump);
    const TResultLayout layout =
        ClassifiedLayout(order, FSettings.SeparateGroups, FFilesList.Empty(), outcome.ChecksumSeen);
    const std::string message = outcome.Message();
    const bool noDuplicates = outcome.NoDuplicates;
    FResults.Load(FFilesList, std::move(outcome.Rows), layout, pump);
    FView.ResultsChanged();
    FView.SetStatusText(spSecond, FResults.SummaryText());
    if (message.empty())
        return;
    // No duplicates is information shown after the wait form closes; any other message is an
    // error, which TTerminalView drops because its classifying stage is set.
    if (noDuplicates) {
        FView.HideWaitForm();
        FView.ShowMessage(TMessageKind::Information, message);
    } else {
        FView.ShowMessage(TMessageKind::Error, message);
    }
}

bool TPipelineController::ChangeGroupOrder(TGroupOrder order) {
    // Returns false only when occupied; the restore point, taken before a comparison, lets a
    // cancelled re-sort return to the current order.
    if (Occupied())
        return false;
    // Busy while the list is re-sorted, so that the Search action can cancel the sort.
    if (!FFilesList.Empty()) {
        FRestorePoint.emplace(FFilesList, FSettings.Criteria.GroupOrder, false);
        SetCommandsEnabled(false);
    }
    FSettings.Criteria.GroupOrder = order;
    StartSort();
    return true;
}

bool TPipelineController::CompareContents(TCompareMode mode,
                                          const std::vector<uint32_t>& selectedRecords) {
    if (Occupied())
        return false;
    // Every row of the view is copied; the selected record numbers are widened to size_t, and
    // CollectComparisonList fills the emptied comparison list.
    FComparisonList.Clear();
    std::vector<TResultRow> rows;
    rows.reserve(FResults.View().RowCount());
    for (uint32_t record = 0; record < FResults.View().RowCount(); ++record)
        rows.push_back(FResults.View().Row(record));
    const std::vector<std::size_t> selected(selectedRecords.begin(), selectedRecords.end());
    CollectComparisonList(FFilesList, rows, selected, FComparisonList);

    FView.SetWaitText(Text(kComparingText));
    FView.SetStatusText(spFirst, "");
    FCancelRequest = false;
    auto* worker = new TChecksumThread(FMainThread, mode);
    worker->SetFilesList(&FComparisonList);
    worker->SetHashCache(HashCacheForWorker());
    worker->SetOnTerminate([this](TThread&) { ComparisonDone(); });
    FChecksumWorker = worker;
    FView.ShowWaitForm();
    SetCommandsEnabled(false);
    worker->Start();
    return true;
}

void TPipelineController::ComparisonDone() {
    // A re-sort always follows. On cancel the checksums are cleared and no restore point is set;
    // on success the restore point is marked as after a comparison, so cancelling that sort also
    // drops the checksums.
    FChecksumWorker = nullptr;
    ShowHashCacheNotes();
    if (FShuttingDown)
        return;
    if (FCancelRequest) {
        FView.ShowMessage(TMessageKind::Warning, Text(kCompareCancelledText));
        ClearChecksums(FComparisonList);
    } else if (!FFilesList.Empty()) {
        // The list is still in the order its results were classified in.
        FRestorePoint.emplace(FFilesList, FSettings.Criteria.GroupOrder, true);
    }
    StartSort();
}

bool TPipelineController::SaveFilesList(const std::string& fileName) const {
    // Refused while a worker runs; an exception from SaveToFile goes to the caller.
    if (WorkerRunning())
        return false;
    FFilesList.SaveToFile(fileName);
    return true;
}

bool TPipelineController::LoadFilesList(const std::string& fileName) {
    // False only when occupied; a file that fails to load is reported and gives true with the
    // current list left untouched.
    if (Occupied())
        return false;
    // Read into a list of its own first: a damaged file must not leave the results pointing
    // into a half-loaded list.
    auto loaded = std::make_unique<TFilesList>();
    std::string warning;
    try {
        warning = loaded->LoadFromFile(fileName);
    } catch (const std::exception& error) {
        FView.ShowMessage(TMessageKind::Error, error.what());
        return true;
    }
    if (!warning.empty())
        FView.ShowMessage(TMessageKind::Warning, warning);
    SetCommandsEnabled(false);
    FCancelRequest = false;
    EmptyResults();
    FFilesList.Clear();
    FUnreadFolders.clear();
    FFilesList.Reserve(loaded->Count());
    for (TFile* file : loaded->Items())
        FFilesList.Add(file);
    loaded->Items().clear(); // the records now belong to the main list
    StartSort();
    return true;
}

bool TPipelineController::RunFileAction(const TActionPlan& plan, IActionPrompts& prompts,
                                        TActionOutcome& outcome) {
    // The action runs first, pumping messages, and the files it completed then leave the list
    // before reclassification. The reset object clears the running flag on every way out.
    TCheckMarks& checks = FResults.Checks();
    if (Occupied())
        return false;
    // Clicks change no mark from here to the rebuilt rows, also when an error escapes.
    checks.SetActionRunning(true);
    struct TActionRunningReset {
        TCheckMarks& Checks;
        ~TActionRunningReset() { Checks.SetActionRunning(false); }
    } reset{checks};

    outcome = ExecuteFileAction(plan, prompts, [this] { FView.ProcessMessages(); });

    FView.ShowWaitForm();
    SetCommandsEnabled(false);
    // The rows point into the list: the grid must not read them while files leave it.
    EmptyResults();
    std::vector<const TStepResult*> done;
    for (const TStepResult& result : outcome.Results)
        if (result.Outcome == TStepOutcome::Done)
            done.push_back(&result);
    // From the back, so that each removal leaves the positions still to come valid. A position
    // that no longer names the file (a list replaced since the plan) is left alone.
    std::sort(done.begin(), done.end(), [](const TStepResult* a, const TStepResult* b) {
        return a->FilePosition > b->FilePosition;
    });
    for (const TStepResult* result : done)
        if (result->FilePosition < FFilesList.Count() &&
            FFilesList[result->FilePosition]->FullName() == result->Source)
            FFilesList.Delete(result->FilePosition);
    ClassifySorted();
    return true;
}

THashCacheFile& TPipelineController::HashCache() {
    // Created on first use, in HashCacheFolder.
    if (!FHashCache)
        FHashCache = std::make_unique<THashCacheFile>(HashCacheFolder());
    return *FHashCache;
}

THashCacheFile* TPipelineController::HashCacheForWorker() {
    return FSettings.UseHashCache ? &HashCache() : nullptr;
}

void TPipelineController::ShowHashCacheNotes() {
    // Nothing to show before the cache has been opened, or while shutting down; each note is shown
    // once, after a sort or a comparison.
    if (!FHashCache || FShuttingDown)
        return;
    for (const std::string& note : FHashCache->TakeNotes())
        FView.ShowNote(note);
}

bool TPipelineController::ClearHashCache() {
    // Refused while a worker runs; clearing opens the cache first if needed.
    if (WorkerRunning())
        return false;
    HashCache().Clear();
    return true;
}

// Sets the finishing text and asks the worker to stop, then pumps messages until its handler has
// reset the pointer.
template <class TWorker, class TStop>
void TPipelineController::AwaitWorker(TWorker*& worker, TStop stop) {
    if (!worker)
        return;
    FView.SetStatusText(spFirst, Text(kFinishingText));
    stop(*worker);
    while (worker)
        FView.WaitForMessages();
}

void TPipelineController::Shutdown() {
    // Set first, so the handlers skip every later step: the sort and comparison handlers return at
    // once, and the search handler treats the search as cancelled.
    FShuttingDown = true;
    if (!WorkerRunning())
        return;
    ClearPanels();
    AwaitWorker(FSearchWorker, [](TSearchThread& w) { w.Terminate(); });
    AwaitWorker(FSortWorker, [](TSortThread& w) { w.Cancel(); });
    AwaitWorker(FChecksumWorker, [](TChecksumThread& w) { w.Terminate(); });
}

} // namespace quorvane
