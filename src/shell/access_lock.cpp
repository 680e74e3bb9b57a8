/*
 * Runs the pass-code dialog's logic as a small state machine. open() resets the counters and loads
 * the group's code, textChanged judges each entry of full length against it or, after beginChange,
 * takes a new code, and confirm writes a confirmed new code through writeFileAtomic. unlocked_ and
 * changing_ choose which branch textChanged takes. open() must run before the first textChanged,
 * since the constructor leaves the current code empty.
 */
#include "shell/access_lock.h"

#include <system_error>

#include "shell/atomic_file.h"
#include "shell/operator_host.h"

namespace z9 {

AccessLock::AccessLock(std::filesystem::path folder, PassGroup group, std::string defaultCode, std::string masterCode)
    : folder_(std::move(folder)), group_(group), defaultCode_(std::move(defaultCode)), masterCode_(std::move(masterCode)),
      rng_(std::random_device{}()) {}

void AccessLock::open() {
    counter_ = 1;
    lastWrongAttempt_ = 0;
    changeFlag_ = false;
    changing_ = false;
    unlocked_ = false;
    newCode_.clear();
    const auto path = folder_ / passCodeFileName(group_);
    std::error_code ec;
    fileExists_ = std::filesystem::exists(path, ec);
    current_ = defaultCode_;
    if (fileExists_) {
        std::string text;
        // A code file is a few hundred bytes; anything larger is not one.
        if (readFileLimited(path, text, 64 * 1024)) current_ = parsePassCodeFile(text);
        else current_.clear();
    }
}

AccessLock::Event AccessLock::textChanged(const std::string& text) {
    // Only entries of exactly the code length are judged; shorter or longer text returns None.
    if (text.size() != kPassCodeLength) return Event::None;
    if (changing_) {
        if (isValidPassCode(text)) {
            newCode_ = text;
            changeFlag_ = true;
            return Event::NewCodeValid;
        }
        return Event::NewCodeInvalid;
    }
    if (unlocked_) return Event::None;
    // A damaged code file may give fewer than eight characters: then only the master code opens.
    if ((current_.size() == kPassCodeLength && text == current_) || (!masterCode_.empty() && text == masterCode_)) {
        unlocked_ = true;
        return Event::Accepted;
    }
    // counter_ starts at 1 and counts wrong entries: the fifth wrong entry, made with counter 5,
    // gives TooManyWrong, and so would any later one.
    lastWrongAttempt_ = counter_;
    const bool last = counter_ > 4;
    ++counter_;
    return last ? Event::TooManyWrong : Event::Wrong;
}

void AccessLock::beginChange() {
    // Change is only possible once the lock is open.
    if (unlocked_) changing_ = true;
}

bool AccessLock::confirm(OperatorHost* host) {
    if (!unlocked_) return false;
    if (changeFlag_) {
        // A failed write keeps the old current_ and only shows the message; confirm still returns
        // true.
        if (!writeFileAtomic(folder_ / passCodeFileName(group_), formatPassCodeFile(newCode_, rng_))) {
            if (host) host->showMessage(kPassFileMessage);
        } else {
            current_ = newCode_;
        }
    }
    return true;
}

}  // namespace z9
