/*
 * Keeps every message of a run without a window and prints the ones not marked quiet, one line
 * each, and sleeps for its waits.
 */
#include "station/console_host.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace z9 {

void ConsoleHost::delayMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void ConsoleHost::showMessage(const std::string& text) {
    messages_.push_back(text);
    // Messages are kept even when printing is off; a quiet text must match the whole message.
    if (!out_ || std::find(quiet.begin(), quiet.end(), text) != quiet.end()) return;
    ++printed_;
    // One line per message: line breaks inside it become "; ".
    std::string line;
    for (char c : text) {
        // Carriage returns are dropped, so "a\r\nb" prints as "a; b".
        if (c == '\r') continue;
        if (c == '\n') line += "; ";
        else line += c;
    }
    std::fprintf(out_, "%s\n", line.c_str());
}

}  // namespace z9
