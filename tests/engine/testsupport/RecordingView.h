#pragma once

#include <string>
#include <vector>

#include "app/PipelineView.h"
#include "platform/MainThreadQueue.h"

namespace quorvane::test {

// A front end that records what the pipeline shows, answers message boxes as told, and lets
// events through by draining a TSimpleQueue.
class TRecordingView final : public IPipelineView {
public:
    explicit TRecordingView(TSimpleQueue& queue) : FQueue(queue) {}

    // Going idle also clears WaitFormShown, so the wait form reads as closed once commands are
    // enabled again, even if HideWaitForm was never called.
    void SetCommandsEnabled(bool idle) override {
        Idle = idle;
        if (idle)
            WaitFormShown = false;
    }
    void ShowWaitForm() override { WaitFormShown = true; }
    void HideWaitForm() override { WaitFormShown = false; }
    void SetWaitText(const std::string& text) override { WaitTexts.push_back(text); }
    // New text on a panel clears that panel's hint, so a hint lasts only until the next text on
    // the same panel.
    void SetStatusText(TStatusPanel panel, const std::string& text) override {
        Panels[panel] = text;
        Hints[panel].clear();
    }
    void SetStatusHint(TStatusPanel panel, const std::string& hint) override {
        Hints[panel] = hint;
    }
    void ResultsChanged() override { ++ResultsShown; }
    void ShowMessage(TMessageKind kind, const std::string& text) override {
        Messages.push_back({kind, text});
    }
    void ShowNote(const std::string& text) override { Notes.push_back(text); }
    // The two unnamed strings are ignored. The check box answer is whatever the test put in
    // TickDontShowAgain before the call.
    void MessageDlgCheck(const std::string& text, TMessageKind kind, const std::string&,
                         const std::string&, bool& flag) override {
        Messages.push_back({kind, text});
        flag = TickDontShowAgain;
    }
    void ProcessMessages() override { FQueue.Drain(); }
    // Runs at most one queued item, waiting up to 20 ms for it.
    void WaitForMessages() override { FQueue.RunOne(std::chrono::milliseconds(20)); }

    struct TMessage {
        TMessageKind Kind;
        std::string Text;
    };
    bool Idle = true;
    bool WaitFormShown = false;
    bool TickDontShowAgain = false;
    int ResultsShown = 0;
    // Panels and Hints are indexed by TStatusPanel, so a panel value must be 0 or 1.
    std::string Panels[2];
    std::string Hints[2];
    std::vector<std::string> WaitTexts;
    std::vector<TMessage> Messages;
    std::vector<std::string> Notes;

private:
    // Held by reference, so the queue must outlive the view.
    TSimpleQueue& FQueue;
};

} // namespace quorvane::test
