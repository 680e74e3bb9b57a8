#pragma once
// The operator host of a run without a window (the command line): messages go to an output stream
// (standard error) and are kept, questions are answered by rules instead of dialogs, waits sleep.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "shell/operator_host.h"

namespace z9 {

class ConsoleHost : public OperatorHost {
public:
    explicit ConsoleHost(std::FILE* out = stderr) : out_(out) {}

    // Answers a Yes/No question; default: No (no homing, nothing overwritten, nothing deleted).
    std::function<bool(const std::string& question)> answer;
    // Messages kept but not printed (greetings such as "Connected OK").
    std::vector<std::string> quiet;

    void pumpEvents() override {}
    void delayMs(int ms) override;
    void showMessage(const std::string& text) override;
    bool askYesNo(const std::string& text) override { return answer ? answer(text) : false; }
    void setStatusPanel(int, const std::string&) override {}
    std::optional<std::string> pickOpenFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> pickSaveFile(const FileDialogRequest&) override { return std::nullopt; }
    bool terminating() const override { return terminating_; }
    void setTerminating() override { terminating_ = true; }

    const std::vector<std::string>& messages() const { return messages_; }
    // How many messages were printed (the quiet ones are kept but not counted).
    int printed() const { return printed_; }

private:
    std::FILE* out_;
    std::vector<std::string> messages_;
    bool terminating_ = false;
    int printed_ = 0;
};

}  // namespace z9
