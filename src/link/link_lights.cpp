// Light commands of the controller link: top light and sections on the auxiliary channel, the
// bottom light on the controller channel (or, in light mode 1, top and bottom together on the
// auxiliary channel).
#include <algorithm>
#include <thread>

#include "link/controller_link.h"
#include "shell/operator_host.h"

namespace z9 {

namespace {
constexpr const char* kLightWriteError = "RS232 COM2 ERROR : Cann't write";
constexpr const char* kLightReadError = "COM2 Read Error.";
}  // namespace

// Levels outside 0–255 are clamped, so a negative level sends 0.
std::uint8_t ControllerLink::levelByte(int level) {
    return static_cast<std::uint8_t>(std::clamp(level, 0, 255));
}

bool ControllerLink::writeLight(SerialPort* port, std::span<const std::uint8_t> bytes) {
    // The auxiliary line is shared with the laser gauge: a late gauge reply (it ends in "*" too)
    // must not be taken for this command's acknowledgement.
    if (port && port == aux_.get()) port->purge();
    // A null port, meaning the channel is not open, or a short write counts as failure and shows
    // the error on status panel 6.
    if (port && port->write(bytes) == static_cast<int>(bytes.size())) return true;
    host_.setStatusPanel(6, kLightWriteError);
    return false;
}

// Drops every byte other than '*' until the timeout. The read error is shown only once per wait.
bool ControllerLink::waitLightAck(SerialPort* port, int timeoutMs) {
    const auto t0 = Clock::now();
    bool reported = false;
    while (msSince(t0) < timeoutMs) {
        std::uint8_t b = 0;
        const int n = port ? port->read({&b, 1}) : -1;
        if (n == 1 && b == '*') return true;
        if (n < 0) {
            if (!reported) host_.setStatusPanel(6, kLightReadError);
            reported = true;
            // A failed or absent line answers at once; do not spin on it.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return false;
}

bool ControllerLink::setLights(int top, int sections, int inner, int bottom) {
    // lightBusy also guards the gauge's exchange on the shared line. A call made from an event
    // handler during a light or gauge exchange therefore returns false without sending.
    if (state.lightBusy) return false;
    state.lightBusy = true;
    auto fail = [&] {
        state.lightBusy = false;
        return false;
    };
    // The bottom light goes on the controller channel only in light mode 0 and only when its level
    // changes.
    const bool bottomOnController = settings.lightModal == 0 && lights.bottomFitted && bottom != lights.bottom;
    // The bottom light shares the controller line with a running move, whose end byte it would take.
    if (bottomOnController && (state.xyMoveBusy || state.zMoveBusy)) return fail();

    if (settings.lightModal == 0) {
        if (lights.topFitted) {
            // Only the level the top bar currently controls is compared and sent. The 'A' command
            // carries both the outer and the inner byte, the untouched one as last stored. A level
            // at or below topLightMin is sent as 0 but stored as requested.
            if (!lights.innerChosen && top != lights.top) {
                const std::uint8_t cmd[3] = {'A', levelByte(top <= settings.topLightMin ? 0 : top), levelByte(inner)};
                if (writeLight(aux_.get(), cmd)) {
                    // The stored level changes only after a successful write. An acknowledgement
                    // time-out after that still fails the call but keeps the new level.
                    lights.top = top;
                    view_->lightsChanged();
                }
                if (!waitLightAck(aux_.get(), settings.auxAckTimeoutMs)) return fail();
            } else if (lights.innerChosen && inner != lights.inner) {
                const std::uint8_t cmd[3] = {'A', levelByte(top), levelByte(inner <= settings.topLightMin ? 0 : inner)};
                if (writeLight(aux_.get(), cmd)) {
                    lights.inner = inner;
                    view_->lightsChanged();
                }
                if (!waitLightAck(aux_.get(), settings.auxAckTimeoutMs)) return fail();
            }
        }
        if (lights.sectionsFitted && sections != lights.sections) {
            const std::uint8_t cmd[2] = {'G', levelByte(sections & 0xFF)};
            if (writeLight(aux_.get(), cmd)) {
                lights.sections = sections;
                view_->lightsChanged();
            }
            if (!waitLightAck(aux_.get(), settings.auxAckTimeoutMs)) return fail();
        }
        if (bottomOnController) {
            bool written;
            if (bottom < 300) {
                // For integers, below downLightMin + 1 means at or below downLightMin, so such
                // levels send 0.
                const std::uint8_t cmd[2] = {'I', levelByte(bottom < settings.downLightMin + 1 ? 0 : bottom)};
                written = writeLight(controller_.get(), cmd);
            } else {
                // A switch-only light takes a single byte with no level: 'L' for an odd value (on)
                // and 'N' for an even value (off).
                const std::uint8_t cmd[1] = {static_cast<std::uint8_t>(bottom % 2 == 1 ? 'L' : 'N')};
                written = writeLight(controller_.get(), cmd);
            }
            if (written) {
                lights.bottom = bottom;
                view_->lightsChanged();
            }
            // The acknowledgement is awaited on the controller port with its own timeout,
            // bottomAckTimeoutMs.
            if (!waitLightAck(controller_.get(), settings.bottomAckTimeoutMs)) return fail();
        }
    } else if (lights.topFitted || lights.bottomFitted) {
        // In mode 1 a negative argument keeps the stored level. Levels at or below the minimum are
        // stored as 0 as well as sent as 0, unlike in mode 0.
        const int t = top < 0 ? lights.top : top <= settings.topLightMin ? 0 : top;
        const int b = bottom < 0 ? lights.bottom : bottom <= settings.downLightMin ? 0 : bottom;
        const std::uint8_t cmd[3] = {'A', levelByte(t), levelByte(b)};
        if (writeLight(aux_.get(), cmd)) {
            lights.top = t;
            lights.bottom = b;
            view_->lightsChanged();
        }
        if (!waitLightAck(aux_.get(), settings.auxAckTimeoutMs)) return fail();
    }
    state.lightBusy = false;
    return true;
}

void ControllerLink::lightsOffAtStart() {
    if (lights.topFitted) {
        // setLights sends only on a change, so the stored value is first set to something other
        // than the request. Without this, a top light already stored as 0 would never receive its
        // off command.
        lights.top = 10;
        setLights(0, lights.sections, lights.inner, lights.bottom);
    }
    if (lights.sectionsFitted) {
        lights.sections = 10;
        setLights(lights.top, 0, lights.inner, lights.bottom);
    }
    if (lights.bottomFitted) {
        if (lights.bottomSwitchOnly) {
            // The stored value 310 differs from the requested 300, so the even request sends 'N'
            // (off).
            lights.bottom = 310;
            setLights(lights.top, lights.sections, lights.inner, 300);
        } else {
            lights.bottom = 1;
            setLights(lights.top, lights.sections, lights.inner, 0);
        }
    }
}

void ControllerLink::lightsOffAtEnd() {
    if (lights.topFitted) {
        const bool inner = lights.innerChosen;
        lights.innerChosen = false;
        // innerChosen is cleared so the outer branch runs and sends top 0 with inner 0; it is then
        // restored so the panel keeps its choice.
        setLights(0, lights.sections, 0, lights.bottom);
        lights.innerChosen = inner;
    }
    if (lights.sectionsFitted) setLights(lights.top, 0, lights.inner, lights.bottom);
    if (lights.bottomFitted) setLights(lights.top, lights.sections, lights.inner, lights.bottomSwitchOnly ? 300 : 0);
}

}  // namespace z9
