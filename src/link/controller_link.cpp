/*
 * Drives the two serial channels: the controller channel, opened at the configured baud and kept
 * only if it echoes a 'C' handshake, and the auxiliary channel, fixed at 9600 baud. A position
 * read sends the machine type's request byte, takes back a fixed-length frame, stores its counts
 * in the shared CoordinateModel and converts them to work coordinates. The flags in `state` are
 * shared between calls. While a move or another read is busy, the check and the reads report
 * success without touching the line. Reads need an open channel with `state.connected` set, which
 * only openControllerChannel sets and closeChannels clears.
 */
#include "link/controller_link.h"

#include <cmath>
#include <cstdio>

#include "link/port_names.h"
#include "link/position_frame.h"
#include "shell/operator_host.h"

namespace z9 {

namespace {
constexpr const char* kCantWrite = "RS232 ERROR : Cann't write";
constexpr const char* kCantRead = "RS232 ERROR : Cann't read";
const DisplayState kDefaultDisplay{};
}  // namespace

ControllerLink::ControllerLink(OperatorHost& host, CoordinateModel& coords) : host_(host), coords_(coords) {}
ControllerLink::~ControllerLink() = default;

std::int64_t ControllerLink::msSince(Clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}

std::string ControllerLink::controllerDevicePath() const {
    if (!settings.controllerDevice.empty()) return settings.controllerDevice;
    return comDevice(settings.comPort, settings.deviceOverrides);
}

std::string ControllerLink::auxDevicePath() const {
    if (!settings.auxDevice.empty()) return settings.auxDevice;
    return comDevice(2, settings.deviceOverrides);
}

bool ControllerLink::openAuxChannel() {
    // An open channel is left as it is and reported as false, the same result as a failed open.
    if (aux_) return false;
    // The auxiliary channel always runs at 9600 baud with the time-outs 50, 5, 50, 5, 50 ms.
    PortOpenError err = PortOpenError::None;
    // When the openPort hook is set, it replaces openSerialPort for both channels.
    aux_ = openPort ? openPort(auxDevicePath(), 9600, SerialTimeouts{}, &err)
                    : openSerialPort(auxDevicePath(), 9600, SerialTimeouts{}, &err);
    if (!aux_) {
        if (err == PortOpenError::BadSettings) return false;  // settings refused: no message
        host_.showMessage("INVALID HANDLE COM2 VALUE!");
        return false;
    }
    return true;
}

bool ControllerLink::openControllerChannel() {
    // Connected is cleared before the attempt, so every failure below leaves it false.
    if (controller_) return false;
    state.connected = false;
    PortOpenError err = PortOpenError::None;
    // A baud of zero or less is replaced by 9600 and written back into the settings.
    if (settings.comBaud <= 0) settings.comBaud = 9600;
    controller_ = openPort ? openPort(controllerDevicePath(), settings.comBaud, settings.timeouts, &err)
                           : openSerialPort(controllerDevicePath(), settings.comBaud, settings.timeouts, &err);
    if (!controller_) {
        if (err != PortOpenError::BadSettings) host_.setStatusPanel(6, "INVALID HANDLE VALUE");
        return false;
    }
    // On a failed handshake the port is purged and dropped, so the next call opens it again.
    if (!checkController()) {
        controller_->purge();
        controller_.reset();
        return false;
    }
    host_.setStatusPanel(6, "Connected O.K.");
    coords_.resetOnConnect();
    state.connected = true;
    host_.showMessage("Connected OK");
    if (onConnected) onConnected();
    return true;
}

void ControllerLink::closeChannels() {
    if (aux_) {
        aux_->purge();
        aux_.reset();
    }
    if (controller_) {
        controller_->purge();
        controller_.reset();
    }
    state.connected = false;
}

// A partial write counts as a failure; writes_ counts every attempt, including failed ones.
bool ControllerLink::writeController(const void* data, std::size_t n) {
    if (!controller_) return false;
    ++writes_;
    const int w = controller_->write({static_cast<const std::uint8_t*>(data), n});
    return w == static_cast<int>(n);
}

int ControllerLink::readController(std::uint8_t* data, std::size_t n) {
    // Returns -1 without a channel, the same value callers treat as a read error.
    if (!controller_) return -1;
    return controller_->read({data, n});
}

bool ControllerLink::checkController() {
    // While a read or move is under way, nothing is written and the check reports success.
    if (state.positionReadBusy || state.xyMoveBusy) return true;
    const auto t0 = Clock::now();
    const std::uint8_t c = 'C';
    if (!writeController(&c, 1)) {
        host_.setStatusPanel(6, kCantWrite);
        return false;
    }
    // Reads one byte per pass, pumping host events between reads, until a 'C' arrives; other bytes
    // are skipped. A time-out shows no status text.
    for (;;) {
        if (msSince(t0) >= settings.comCheckTimeMs) {
            state.connected = false;
            return false;
        }
        host_.pumpEvents();
        std::uint8_t b = 0;
        const int n = readController(&b, 1);
        if (n < 0) {
            host_.setStatusPanel(6, kCantRead);
            return false;
        }
        if (n == 1 && b == 'C') break;
    }
    state.connected = true;
    state.positionReadBusy = false;
    return true;
}

bool ControllerLink::readPosition() {
    // During an XY or Z move nothing is read and true is returned, so the coordinates keep their
    // last values.
    if (state.xyMoveBusy || state.zMoveBusy) return true;
    return readPositionFrame();
}

bool ControllerLink::readPositionFrame() {
    const MachineTypeInfo info = machineTypeInfo(settings.machineType);
    // Types whose request byte is 0 have no position frame: success with the coordinates
    // unchanged.
    if (info.positionRequest == 0) return true;
    if (!state.connected) return false;
    // A read already under way is not restarted; this call reports success without sending.
    if (state.positionReadBusy) return true;
    state.positionReadBusy = true;
    const auto t0 = Clock::now();
    const std::size_t len = static_cast<std::size_t>(info.frameLength);
    const std::span<std::uint8_t> frame(frame_.data(), len);
    bool ok = false;
    // Each try purges stale input, sends the request and reads one whole frame. A short or invalid
    // frame is tried again until comCheckTimeMs has passed since the first try.
    while (msSince(t0) < settings.comCheckTimeMs) {
        controller_->purge();
        const std::uint8_t req = static_cast<std::uint8_t>(info.positionRequest);
        if (!writeController(&req, 1)) {
            host_.setStatusPanel(6, kCantWrite);
            state.positionReadBusy = false;
            return false;
        }
        // Zeroing the frame keeps a short read from mixing with bytes from an earlier reply.
        std::fill(frame.begin(), frame.end(), 0);
        const int n = readController(frame.data(), len);
        if (n < 0) {
            host_.setStatusPanel(6, kCantRead);
            state.positionReadBusy = false;
            return false;
        }
        if (n == static_cast<int>(len) && frameValid(frame)) {
            // A byte right behind the frame means it was not read from its start (a stray, late or
            // repeated reply shifted it); its check byte can still pass by chance, so it is not used.
            if (byteFollows()) continue;
            ok = true;
            break;
        }
    }
    if (!ok) {
        state.positionReadBusy = false;
        return false;
    }
    // X and Y are always decoded; Z and C only when the type has them, otherwise they keep their
    // previous counts.
    coords_.counts.x = decodeCount(frame, 1);
    coords_.counts.y = decodeCount(frame, 4);
    if (info.hasZ) coords_.counts.z = decodeCount(frame, 7);
    if (info.hasC) coords_.counts.c = decodeCount(frame, 10);
    coords_.forwardConvert(info.hasZ, &host_);
    state.positionReadBusy = false;
    return true;
}

bool ControllerLink::byteFollows() {
    // The rest of a shifted reply follows back to back: waiting a few character times is enough.
    const SerialTimeouts t = controller_->timeouts();
    // Only the total read wait is shortened to kFollowWaitMs; the caller's time-outs are restored
    // right after the peek.
    SerialTimeouts peek{kMaxTimeout, kMaxTimeout, kFollowWaitMs, t.writeTotalMultiplier, t.writeTotalConstant};
    controller_->setTimeouts(peek);
    std::uint8_t b = 0;
    const int n = controller_->read({&b, 1});
    controller_->setTimeouts(t);
    return n == 1;
}

PositionTexts ControllerLink::positionTexts(double x, double y, double z) const {
    // Without a display state, the default formatting is used.
    const DisplayState& d = display_ ? *display_ : kDefaultDisplay;
    PositionTexts t;
    const std::string sx = d.toDisplay(x), sy = d.toDisplay(y), sz = d.toDisplay(z);
    t.panel3 = sx + " , " + sy;
    t.labelX = "X = " + sx;
    t.labelY = "Y = " + sy;
    t.labelZ = "Z = " + sz;
    return t;
}

PositionTexts ControllerLink::positionTexts() const { return positionTexts(coords_.workX, coords_.workY, coords_.workZ); }

void ControllerLink::showCurrentPosition() {
    const PositionTexts t = positionTexts();
    host_.setStatusPanel(3, t.panel3);
    view_->showPosition(t);
}

bool ControllerLink::sendBreak() {
    const std::uint8_t b = 'B';
    return writeController(&b, 1);
}

void ControllerLink::videoPageShown() {
    // Nothing is done while a move wait runs; otherwise the move flag is cleared even when no
    // channel is open.
    if (moveWaitRunning()) return;
    state.xyMoveBusy = false;
    if (!controller_) return;
    // Discard up to 20 waiting bytes without waiting for more.
    SerialTimeouts t = controller_->timeouts();
    // These time-outs make the read return at once with whatever bytes are already buffered.
    SerialTimeouts quick{kMaxTimeout, 0, 0, t.writeTotalMultiplier, t.writeTotalConstant};
    controller_->setTimeouts(quick);
    std::array<std::uint8_t, 20> junk{};
    controller_->read(junk);
    controller_->setTimeouts(t);
}

}  // namespace z9
