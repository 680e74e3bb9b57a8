#pragma once
// The laser displacement gauge on the auxiliary channel, which it shares with the light controller:
// switching the link on (SpeedButtonLaser "ON"/"OFF") and reading a height.
//
// One exchange at a time on the shared line: the light commands' busy flag (LinkState::lightBusy)
// guards the gauge too, and every request starts from an empty input queue, so a late reply or a
// light acknowledgement cannot shift the next frame. A read ends at the reply's CR.
//
//   GaugeLink gauge(link);
//   gauge.onSwitched = [&](bool on) { button->setText(on ? "ON" : "OFF"); };
//   if (auto h = gauge.readHeight()) use(*h);   // else the message was shown and the link is off
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/controller_link.h"
#include "link/gauge_reply.h"

namespace z9 {

inline constexpr const char* kGaugeWriteError = "Send to COM2 Error!";
inline constexpr const char* kGaugeReadError = "Read from COM2 Error!";
inline constexpr const char* kGaugeNotReady = "Laster isn't ready yet. Please check power and connection.";

class GaugeLink {
public:
    explicit GaugeLink(ControllerLink& link) : link_(link) {}

    // SpeedButtonLaser is down.
    bool isOn() const { return on_; }
    // SpeedButtonLaserClick with the button pressed: one exchange; the link is up when the reply
    // starts with "@00RX". On failure the message is shown and the button goes up again.
    bool switchOn();
    // The button released (also TabSheetVideoHide): "OFF", no exchange.
    void switchOff();
    // Reads the height in µm, switching the link on first when it is off. On failure the message is
    // shown, the link goes off and onReadFailed runs (SpeedButtonLaserAutoMeasure is released).
    std::optional<double> readHeight();

    // Time to wait for the whole reply (ms); the read ends earlier at its CR.
    int replyTimeoutMs = 150;
    std::function<void(bool on)> onSwitched;
    std::function<void()> onReadFailed;
    // The message of the last failure (empty after a success).
    const std::string& lastError() const { return lastError_; }
    // Bytes of the last reply (tests).
    const std::vector<std::uint8_t>& lastReply() const { return reply_; }

private:
    enum class Exchange { Ok, WriteFailed, ReadFailed, Busy };
    Exchange exchange();
    void fail(const char* message);
    void setOn(bool on);

    ControllerLink& link_;
    bool on_ = false;
    std::string lastError_;
    std::vector<std::uint8_t> reply_;
};

}  // namespace z9
