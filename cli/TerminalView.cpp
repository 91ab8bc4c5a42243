/*
 * Implements the terminal front end: pipeline messages become labelled lines on the error stream,
 * and the progress line is redrawn in place at most every 100 ms. Before any other line is
 * written, the progress line is erased, so text and progress never share a line. SetWaitText and
 * StartActionProgress set the stage the line shows. During classification, errors are dropped, and
 * an error shown at any other time marks the run failed. WaitForMessages hands the queue one call
 * of RunOne, while ProcessMessages drains it and may draw action progress.
 */
#include "TerminalView.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "app/PipelineMessages.h"
#include "duplicates/Classify.h"
#include "duplicates/FileBlockReader.h"

namespace quorvane::cli {
namespace {

// Minimum gap between two redraws, shared by search, stage and action progress.
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// The pipeline's texts break lines with CR LF (and some with a lone CR): a terminal wants LF.
std::string ForTerminal(const std::string& text) {
    // For example, "a\r\nb\rc" becomes "a\nb\nc".
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // A CR followed by LF gives one LF: the LF is skipped.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::size_t TerminalWidth() {
    winsize size{};
    // 80 columns when stderr is not a terminal, the ioctl fails, or it reports 10 columns or
    // fewer.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 10)
        return size.ws_col;
    return 80;
}

const char* KindLabel(TMessageKind kind) {
    switch (kind) {
    case TMessageKind::Error:
        return "error: ";
    case TMessageKind::Warning:
        return "warning: ";
    default:
        return "";
    }
}

} // namespace

// Progress is never drawn in quiet mode, whatever showProgress says.
TTerminalView::TTerminalView(TSimpleQueue& queue, std::ostream& err, bool quiet, bool showProgress)
    : FQueue(queue), FErr(err), FQuiet(quiet), FShowProgress(showProgress && !quiet) {}

// Only going idle matters: the progress line is erased so the following output starts on a clean
// line.
void TTerminalView::SetCommandsEnabled(bool idle) {
    if (idle)
        ClearProgressLine();
}

void TTerminalView::SetWaitText(const std::string& text) {
    // A new wait text ends action progress, and "MiB read" is counted from this point.
    FActionRunning = false;
    FStage = text;
    FClassifying = text == kClassifyingText;
    FBytesAtStart = FileBytesReadSoFar();
}

void TTerminalView::ShowNote(const std::string& text) {
    if (FQuiet)
        return;
    ClearProgressLine();
    FErr << "note: " << ForTerminal(text) << '\n' << std::flush;
}

void TTerminalView::ShowMessage(TMessageKind kind, const std::string& text) {
    // Muting drops every message, even errors, so none of them sets FFailed.
    if (FMessagesMuted)
        return;
    // An error before classification means the run could not be done; the one error of
    // classification, the report of files that could not be read, comes with a result and is
    // said by ShowUnreadableFiles.
    if (kind == TMessageKind::Error && FClassifying)
        return;
    // Errors mark the run failed and are shown even in quiet mode; other kinds are hidden when
    // quiet.
    if (kind == TMessageKind::Error)
        FFailed = true;
    if (FQuiet && kind != TMessageKind::Error)
        return;
    ClearProgressLine();
    FErr << KindLabel(kind) << ForTerminal(text) << '\n' << std::flush;
}

// Shown even when quiet or muted.
void TTerminalView::ShowUnreadableFiles(const std::vector<std::string>& fullNames) {
    ClearProgressLine();
    FErr << KindLabel(TMessageKind::Error) << ForTerminal(std::string(kUnreadableFilesText))
         << '\n';
    for (const std::string& name : fullNames)
        FErr << name << '\n';
    FErr << std::flush;
}

void TTerminalView::MessageDlgCheck(const std::string& text, TMessageKind kind, const std::string&,
                                    const std::string&, bool&) {
    ShowMessage(kind, text);
}

void TTerminalView::WaitForMessages() {
    // The runner's loop calls this between progress redraws.
    FQueue.RunOne(std::chrono::milliseconds(50));
}

void TTerminalView::ShowProgress(TStatusMailbox& search) {
    if (!FShowProgress)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now < FNextDraw)
        return;
    FNextDraw = now + kProgressInterval;
    // FFolder keeps the last folder taken, and the line shows it together with the mailbox's file
    // count.
    search.TakeStatus(FFolder);
    std::string line;
    if (FStage.empty()) {
        line = std::to_string(search.Count()) + " files found  " + FFolder;
    } else {
        // Shifting by 20 gives whole MiB: 3,145,728 bytes read since the stage began shows "3 MiB
        // read".
        const uint64_t megabytes = (FileBytesReadSoFar() - FBytesAtStart) >> 20;
        line = FStage + "...  " + std::to_string(megabytes) + " MiB read";
    }
    DrawProgressLine(std::move(line));
}

void TTerminalView::StartActionProgress(std::string text, std::size_t files) {
    FStage = std::move(text);
    FActionFiles = files;
    FActionFilesBegun = 0;
    FActionStart = std::chrono::steady_clock::now();
    FActionRunning = true;
    // Resetting the due time makes the next ProcessMessages draw at once.
    FNextDraw = {};
}

void TTerminalView::ProcessMessages() {
    // The queue is drained on every call, but the line is drawn only during an action, with
    // progress on, and when due.
    FQueue.Drain();
    if (!FActionRunning || !FShowProgress)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now < FNextDraw)
        return;
    FNextDraw = now + kProgressInterval;
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(now - FActionStart).count();
    // Compress writes its archive in one piece: it has no file count to show.
    std::string line = FActionFilesBegun == 0
                           ? FStage + " " + std::to_string(FActionFiles) +
                                 (FActionFiles == 1 ? " file..." : " files...")
                           : FStage + " file " + std::to_string(FActionFilesBegun) + " of " +
                                 std::to_string(FActionFiles) + "...";
    DrawProgressLine(line + "  " + std::to_string(seconds) + " s");
}

void TTerminalView::DrawProgressLine(std::string line) {
    // One column is kept free so the cursor does not wrap; at 80 columns the limit is 79, made of
    // the first 37 characters, "..." and the last 39.
    const std::size_t width = TerminalWidth() - 1;
    if (line.size() > width)
        line = line.substr(0, width / 2 - 2) + "..." +
               line.substr(line.size() - (width - width / 2 - 1));
    // CR goes back to the first column and ESC[K erases the rest, so a shorter line leaves nothing
    // of the longer one behind it.
    FErr << "\r\033[K" << line << std::flush;
    FProgressShown = true;
}

void TTerminalView::ClearProgressLine() {
    // Nothing is written when no line is drawn, so output that is not a terminal gets no escape
    // codes.
    if (!FProgressShown)
        return;
    FErr << "\r\033[K" << std::flush;
    FProgressShown = false;
}

} // namespace quorvane::cli
