/*
 * Drives the laser gauge over the auxiliary port owned by the ControllerLink. exchange sends the
 * fixed request and collects the reply bytes. switchOn checks only the reply's header, while
 * readHeight parses a full height. The state they share is the on flag here and the lightBusy flag
 * of the link's LinkState. setOn calls onSwitched only on a real change, so repeated failures
 * while off do not repeat the callback. A busy line is reported as "busy" without a message and
 * without switching the link off.
 */
#include "link/gauge_link.h"

#include <chrono>

#include "shell/operator_host.h"

namespace z9 {

void GaugeLink::setOn(bool on) {
    const bool changed = on != on_;
    on_ = on;
    if (changed && onSwitched) onSwitched(on);
}

void GaugeLink::fail(const char* message) {
    lastError_ = message;
    link_.host().showMessage(message);
    setOn(false);
}

// Holds lightBusy for the whole exchange; the Release guard clears it on every return, the early
// write and read failures included. The loop stops at CR, at kGaugeReplyMax bytes, or after
// replyTimeoutMs. A time-out still returns Ok with whatever bytes arrived, so the caller's header
// check or parse decides.
GaugeLink::Exchange GaugeLink::exchange() {
    reply_.clear();
    if (link_.state.lightBusy) return Exchange::Busy;
    SerialPort* port = link_.auxPort();
    if (!port) return Exchange::WriteFailed;
    link_.state.lightBusy = true;
    struct Release {
        LinkState& s;
        ~Release() { s.lightBusy = false; }
    } release{link_.state};
    port->purge();
    if (port->write(kGaugeRequest) != static_cast<int>(kGaugeRequest.size())) return Exchange::WriteFailed;
    const auto t0 = std::chrono::steady_clock::now();
    while (reply_.size() < kGaugeReplyMax) {
        std::uint8_t b = 0;
        const int n = port->read({&b, 1});
        if (n < 0) return Exchange::ReadFailed;
        if (n == 1) {
            reply_.push_back(b);
            if (b == '\r') break;
        }
        if (std::chrono::steady_clock::now() - t0 > std::chrono::milliseconds(replyTimeoutMs)) break;
    }
    return Exchange::Ok;
}

bool GaugeLink::switchOn() {
    lastError_.clear();
    // The link is marked on before the exchange, so the button shows down while it runs; every
    // failure path below sets it off again.
    setOn(true);
    switch (exchange()) {
    case Exchange::Busy: setOn(false); lastError_ = "busy"; return false;
    case Exchange::WriteFailed: fail(kGaugeWriteError); return false;
    case Exchange::ReadFailed: fail(kGaugeReadError); return false;
    case Exchange::Ok: break;
    }
    if (!gaugeReplyHeaderOk(reply_)) {
        fail(kGaugeNotReady);
        return false;
    }
    return true;
}

void GaugeLink::switchOff() { setOn(false); }

std::optional<double> GaugeLink::readHeight() {
    auto failed = [&](const char* message) -> std::optional<double> {
        if (message) fail(message);
        else setOn(false);
        if (onReadFailed) onReadFailed();
        return std::nullopt;
    };
    // When switchOn fails it has already shown its message and set the link off, so
    // failed(nullptr) only runs onReadFailed.
    if (!on_ && !switchOn()) return failed(nullptr);
    lastError_.clear();
    switch (exchange()) {
    case Exchange::Busy: lastError_ = "busy"; return std::nullopt;
    case Exchange::WriteFailed: return failed(kGaugeWriteError);
    case Exchange::ReadFailed: return failed(kGaugeReadError);
    case Exchange::Ok: break;
    }
    const GaugeReply r = parseGaugeReply(reply_);
    if (!r.ok()) return failed(kGaugeNotReady);
    return static_cast<double>(r.heightUm);
}

}  // namespace z9
