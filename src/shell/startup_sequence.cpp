/*
 * Keeps named steps with their order and runs them sorted, recording which ones ran; Lifecycle
 * guards firstPaint so that it runs only once.
 */
#include "shell/startup_sequence.h"

#include <algorithm>

namespace z9 {

void StepSequence::add(int order, std::string name, Step step) {
    steps_.push_back(Entry{order, nextSeq_++, std::move(name), std::move(step)});
}

std::vector<StepSequence::Entry> StepSequence::sorted() const {
    std::vector<Entry> s = steps_;
    std::stable_sort(s.begin(), s.end(), [](const Entry& a, const Entry& b) {
        // Equal orders fall back to seq, the order of add(), so every run uses the same order.
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
    return s;
}

bool StepSequence::run() {
    ran_.clear();
    for (const Entry& e : sorted()) {
        // The name is recorded before the step runs, so a step that ends the list is last in
        // ran(); an empty step is only recorded.
        ran_.push_back(e.name);
        if (e.step && e.step() == StepResult::EndSequence) return false;
    }
    return true;
}

std::vector<std::string> StepSequence::names() const {
    std::vector<std::string> n;
    for (const Entry& e : sorted()) n.push_back(e.name);
    return n;
}

bool StepSequence::contains(const std::string& name) const {
    return std::any_of(steps_.begin(), steps_.end(), [&](const Entry& e) { return e.name == name; });
}

bool Lifecycle::runFirstPaintOnce() {
    if (firstPaintDone_) return false;
    firstPaintDone_ = true;
    firstPaint.run();
    return true;
}

}  // namespace z9
