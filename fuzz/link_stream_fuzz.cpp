// Fuzz target: the controller's byte stream (presence echo, position frames, move progress
// reports, end bytes) into the presence check, ReadPosition and the move loops, through a port that
// hands out the input. Input: machine type, largest read, number of operations, the operations,
// then the bytes the controller sends (a byte 0xA5 where the link looks for a byte behind a frame is
// a silent line). Once the bytes are used up the port fails, so every loop ends.
// What must hold: a position is only ever taken from a frame with a valid check byte that no
// further byte follows, and a Z or zoom move is only reported done after its end byte came.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "coords/coordinate_model.h"
#include "fuzz_check.h"
#include "link/controller_link.h"
#include "link/position_frame.h"
#include "shell/scripted_host.h"

namespace {

constexpr std::uint8_t kSilence = 0xA5;

class StreamPort : public z9::SerialPort {
public:
    StreamPort(std::span<const std::uint8_t> bytes, std::size_t chunk) : bytes_(bytes), chunk_(chunk) {}

    int read(std::span<std::uint8_t> buffer) override {
        if (pos_ >= bytes_.size()) {
            peekedNothing = true;
            return -1;
        }
        // A read that only looks whether a byte follows (first-byte mode) finds the line silent
        // at a kSilence byte of the stream.
        if (timeouts_.readTotalMultiplier == z9::kMaxTimeout && bytes_[pos_] == kSilence) {
            ++pos_;
            peekedNothing = true;
            return 0;
        }
        const std::size_t n = std::min({buffer.size(), bytes_.size() - pos_, chunk_});
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), n, buffer.begin());
        pos_ += n;
        if (buffer.size() >= 7) last_.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
        if (n == 1 && buffer[0] == '*') ++endBytes;
        peekedNothing = false;
        return static_cast<int>(n);
    }
    int write(std::span<const std::uint8_t> bytes) override { return static_cast<int>(bytes.size()); }
    bool purge() override { return true; }
    bool setTimeouts(const z9::SerialTimeouts& t) override {
        timeouts_ = t;
        return true;
    }
    const z9::SerialTimeouts& timeouts() const override { return timeouts_; }
    bool healthy() const override { return pos_ < bytes_.size(); }
    const std::string& device() const override { return device_; }

    // The last read of a whole frame's length (frames are 7, 10 or 13 bytes).
    const std::vector<std::uint8_t>& lastRead() const { return last_; }
    int endBytes = 0;  // single-byte reads that gave the end byte '*'
    bool peekedNothing = false;  // the last read found the stream at its end

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t chunk_;
    std::size_t pos_ = 0;
    std::vector<std::uint8_t> last_;
    z9::SerialTimeouts timeouts_;
    std::string device_ = "fuzz";
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int type = data[0] % 8;
    const std::size_t chunk = 1 + data[1] % 13;
    const std::size_t ops = std::min<std::size_t>(data[2] % 16, size - 3);
    const std::span<const std::uint8_t> opBytes(data + 3, ops);
    const std::span<const std::uint8_t> stream(data + 3 + ops, size - 3 - ops);

    z9::ScriptedHost host;
    z9::CoordinateModel coords;
    coords.settings.machineType = type;
    z9::ControllerLink link(host, coords);
    link.settings.machineType = type;
    link.settings.comCheckTimeMs = 50;
    link.settings.gotoWaitTimeMs = 50;
    link.settings.homeTimeoutMs = 50;
    link.settings.autoRecheckDelayMs = 0;
    StreamPort* port = nullptr;
    link.openPort = [&](const std::string&, int, const z9::SerialTimeouts&, z9::PortOpenError*) {
        auto p = std::make_unique<StreamPort>(stream, chunk);
        port = p.get();
        return std::unique_ptr<z9::SerialPort>(std::move(p));
    };
    if (!link.openControllerChannel()) return 0;
    const z9::MachineTypeInfo info = z9::machineTypeInfo(type);
    for (std::uint8_t op : opBytes) {
        const double target = (op >> 3) * 1000.0 - 8000.0;
        const int endsBefore = port->endBytes;
        switch (op % 6) {
            case 0:
            case 1:
                if (link.readPosition() && info.positionRequest != 0) {
                    const auto& f = port->lastRead();
                    Z9_FUZZ_CHECK(f.size() == static_cast<std::size_t>(info.frameLength) && z9::frameValid(f),
                                  "a position was taken from a frame that is not valid");
                    Z9_FUZZ_CHECK(coords.counts.x == z9::decodeCount(f, 1) && coords.counts.y == z9::decodeCount(f, 4),
                                  "the position is not the one of the last valid frame");
                    Z9_FUZZ_CHECK(port->peekedNothing, "a position was taken from a frame with a byte behind it");
                }
                break;
            case 2:
                link.moveToXY(target, -target);
                break;
            case 3:
                if (link.moveToZ(target) == z9::kMoveDone)
                    Z9_FUZZ_CHECK(port->endBytes > endsBefore, "a Z move was reported done without its end byte");
                break;
            case 4:
                if (link.moveZoomAxes(static_cast<std::int32_t>(target), -static_cast<std::int32_t>(target)) == z9::kMoveDone)
                    Z9_FUZZ_CHECK(port->endBytes > endsBefore, "a zoom move was reported done without its end byte");
                break;
            default:
                link.goHome();
                break;
        }
        Z9_FUZZ_CHECK(!link.state.xyMoveBusy && !link.state.zMoveBusy && !link.state.positionReadBusy,
                      "an operation left the link busy");
    }
    link.closeChannels();
    return 0;
}
