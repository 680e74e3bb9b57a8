#pragma once
// The access lock: a pass-code check in front of the system setup and the compensation commands.
// This is the dialog's logic without the dialog: the window feeds it every change of the code edit
// and shows what it answers.
#include <filesystem>
#include <random>
#include <string>

#include "shell/pass_code.h"

namespace z9 {

class OperatorHost;

class AccessLock {
public:
    enum class Event {
        None,           // fewer than eight characters, nothing to do
        Accepted,       // the code is right: OK and Change enabled, Cancel disabled
        Wrong,          // a wrong code: show attempt() and text 6245, empty the edit
        TooManyWrong,   // the fifth wrong code: the dialog closes as cancelled
        NewCodeValid,   // while changing: a usable new code (texts 6243, code, 6244)
        NewCodeInvalid, // while changing: a blank or punctuation (text 6242), empty the edit
    };

    // `folder` holds the code files; `defaultCode` applies when the group's file is missing, the
    // `masterCode` (empty: none) opens both groups.
    AccessLock(std::filesystem::path folder, PassGroup group, std::string defaultCode, std::string masterCode);

    // Opening the dialog: counter 1, change flag clear, the current code read from the group's file
    // (or the default code).
    void open();
    // True when the group's code file existed at open() (decides the prompt: 6240 or 6241).
    bool codeFileExists() const { return fileExists_; }

    // Every change of the edit text.
    Event textChanged(const std::string& text);
    // The number of the attempt just judged wrong (1 for the first).
    int attempt() const { return lastWrongAttempt_; }

    bool unlocked() const { return unlocked_; }
    bool changing() const { return changing_; }
    bool changeConfirmed() const { return changeFlag_; }
    const std::string& newCode() const { return newCode_; }

    // `ButtonChange`: from now on the edit takes a new code, shown in plain.
    void beginChange();

    // `ButtonOK`: when a new code was confirmed, writes the group's code file (message
    // "Can't open PASSWORD file." through `host` when it cannot be written). Returns true when the
    // dialog may close with OK (always, once unlocked).
    bool confirm(OperatorHost* host);

    const std::string& currentCode() const { return current_; }

private:
    std::filesystem::path folder_;
    PassGroup group_;
    std::string defaultCode_;
    std::string masterCode_;
    std::string current_;
    std::string newCode_;
    bool fileExists_ = false;
    bool unlocked_ = false;
    bool changing_ = false;
    bool changeFlag_ = false;
    int counter_ = 1;
    int lastWrongAttempt_ = 0;
    std::mt19937 rng_;
};

}  // namespace z9
