#pragma once
// An operator host without a window: answers questions from a script and records every message.
// Used by the tests and by the command-line tool (which answers Yes to everything it is asked
// unless told otherwise).
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/operator_host.h"

namespace z9 {

class ScriptedHost : public OperatorHost {
public:
    // Answers given to askYesNo in order; when empty, defaultAnswer is used.
    std::deque<bool> answers;
    bool defaultAnswer = true;
    // Answers given to askSaveDiscardCancel in order; when empty, defaultSaveChoice (Discard, so a
    // test that closes a window with records goes on closing).
    std::deque<SaveChoice> saveChoices;
    SaveChoice defaultSaveChoice = SaveChoice::Discard;
    // Files returned by pickOpenFile / pickSaveFile in order; when empty, the dialog is "cancelled".
    std::deque<std::string> openFiles;
    std::deque<std::string> saveFiles;

    // What happened, for the tests to look at.
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::map<int, std::string> statusPanels;
    int pumpCount = 0;
    bool realDelays = false;  // delayMs sleeps only when set

    // Runs in pumpEvents: what the window's handlers would do while a wait lets events run.
    std::function<void()> onPump;

    void pumpEvents() override {
        ++pumpCount;
        if (onPump) onPump();
    }
    void delayMs(int ms) override;
    void showMessage(const std::string& text) override { messages.push_back(text); }
    bool askYesNo(const std::string& text) override {
        questions.push_back(text);
        if (answers.empty()) return defaultAnswer;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
    SaveChoice askSaveDiscardCancel(const std::string& text) override {
        questions.push_back(text);
        if (saveChoices.empty()) return defaultSaveChoice;
        SaveChoice c = saveChoices.front();
        saveChoices.pop_front();
        return c;
    }
    void setStatusPanel(int panel, const std::string& text) override { statusPanels[panel] = text; }
    std::optional<std::string> pickOpenFile(const FileDialogRequest&) override { return take(openFiles); }
    std::optional<std::string> pickSaveFile(const FileDialogRequest&) override { return take(saveFiles); }
    bool terminating() const override { return terminating_; }
    void setTerminating() override { terminating_ = true; }

private:
    static std::optional<std::string> take(std::deque<std::string>& q) {
        if (q.empty()) return std::nullopt;
        std::string s = q.front();
        q.pop_front();
        return s;
    }
    bool terminating_ = false;
};

}  // namespace z9
