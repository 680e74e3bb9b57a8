/*
 * Emulates the machine's controller and its auxiliary line on top of EmulatorPort. Incoming bytes
 * are parsed one at a time by a small state machine in onByte, and commands act on the shared
 * MachineModel. Replies are queued through reply or send, so wire pacing and injected faults apply
 * to them. onTimer handles the events that come from time alone: a lone "L" whose time-out runs
 * out, progress reports while a move runs, and the "*" when it ends. AuxEmulator follows the same
 * pattern for the light commands and for gauge frames, which are answered from a LaserGauge that
 * can be swapped from another thread.
 */
#include "sim/controller_emulator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "link/gauge_reply.h"
#include "link/position_frame.h"
#include "shell/c_numbers.h"

namespace z9::sim {

namespace {
// Command texts longer than this are thrown away before their carriage return arrives, so a lost
// CR cannot make text_ grow without limit.
constexpr std::size_t kMaxCommandText = 48;
}

// The setup's baud rate sets wire timing until the line reports its own speed.
ControllerEmulator::ControllerEmulator(MachineModel& model) : model_(model) { setFallbackBaud(model.setup().baud); }

void ControllerEmulator::setFixedFrame(const std::vector<std::uint8_t>& frame) {
    std::lock_guard lock(fixedMutex_);
    fixedFrame_ = frame;
}

void ControllerEmulator::clearFixedFrame() {
    std::lock_guard lock(fixedMutex_);
    fixedFrame_.clear();
}

// Packs `axes` consecutive counts starting at index `first` into a frame of 1 + 3·axes bytes. For
// example, axes 2 and first 2 give the two zoom counts in 7 bytes. At most 4 axes fit into v.
std::vector<std::uint8_t> ControllerEmulator::frameOf(int axes, int first) const {
    const auto c = model_.counts();
    std::vector<std::uint8_t> f(1 + 3 * static_cast<std::size_t>(axes));
    std::int32_t v[4] = {};
    for (int i = 0; i < axes; ++i) v[i] = c[static_cast<std::size_t>(first + i)];
    z9::buildFrame(f, std::span<const std::int32_t>(v, static_cast<std::size_t>(axes)));
    return f;
}

// The fixed frame is checked under its lock first, because tests set it from another thread. When
// a fixed frame is set it is sent whatever the request letter was.
void ControllerEmulator::positionReply(char request) {
    {
        std::lock_guard lock(fixedMutex_);
        if (!fixedFrame_.empty()) {
            reply(fixedFrame_, 1, true);
            return;
        }
    }
    // "R" gets X and Y (7 bytes). "T" gets X, Y and Z (10 bytes), or on type 7 also the zoom C
    // count (13 bytes).
    const int axes = request == 'R' ? 2 : model_.setup().type == 7 ? 4 : 3;
    reply(frameOf(axes, 0), 1, true);
}

// `now` is only the base for the first progress report. The end time comes from the model, so
// callers must plan the model's move before calling this.
void ControllerEmulator::startMove(Move kind, Clock::time_point now) {
    move_ = kind;
    ++movesStarted_;
    // Each move start uses up at most one queued NeverArrive fault.
    suppressEnd_ = takeNeverArrive();
    // motionEnd covers every axis, so a move ends only when the slowest axis stops, and never
    // earlier than the present.
    moveEnd_ = model_.motionEnd();
    nextReport_ = now + std::chrono::milliseconds(model_.setup().reportIntervalMs);
}

// text_ holds the command letter followed by its arguments. For "L" moves the letter was put there
// by the AfterL state.
void ControllerEmulator::finishText(Clock::time_point now) {
    const char letter = text_.empty() ? 0 : text_[0];
    const std::size_t len = text_.size() + 1;  // with the carriage return
    // The arguments are read after the command letter.
    const char* body = text_.c_str() + 1;
    if (letter == 'G' || letter == 'A') {
        double dx = 0, dy = 0;
        const CNumbers cNumbers;
        if (std::sscanf(body, "%lf %lf", &dx, &dy) == 2) {
            model_.moveXYCounts(dx, dy);
            // The first "R" report is held back by the time the command took on the wire. At 9600
            // baud "G100 200" plus CR is 9 bytes, about 9.4 ms, before the report interval starts
            // counting.
            startMove(Move::XY, now + charTime() * static_cast<int>(len));
        }
    } else if (letter == 'L') {
        long dz = 0;
        // A text that does not parse starts no move and gets no reply. The parse state is still
        // reset.
        if (std::sscanf(body, "%ld", &dz) == 1) {
            model_.moveZCounts(static_cast<double>(dz));
            startMove(Move::Z, now);
        }
    } else if (letter == 'X') {
        long dz = 0, dc = 0;
        if (std::sscanf(body, "%ld %ld", &dz, &dc) == 2) {
            model_.moveZoomCounts(static_cast<std::int32_t>(dz), static_cast<std::int32_t>(dc));
            startMove(Move::Zoom, now);
        }
    }
    // Text is cleared whether or not the command was valid, so the next byte starts a fresh
    // command.
    text_.clear();
    parse_ = Parse::Idle;
}

// The parse state decides what a byte means. The same byte value can be a command, an argument or
// a raw light level.
void ControllerEmulator::onByte(std::uint8_t b, Clock::time_point now) {
    switch (parse_) {
        case Parse::Text:
            if (b == '\r') {
                finishText(now);
            } else if (text_.size() >= kMaxCommandText) {
                text_.clear();  // garbled: forget it
                parse_ = Parse::Idle;
            } else {
                text_.push_back(static_cast<char>(b));
            }
            return;
        // The byte after "I" is a binary level, 0 to 255. The "*" is timed as if "I" and the level
        // byte (2 bytes) were the command.
        case Parse::LevelByte:
            model_.setBottomLight(b);
            parse_ = Parse::Idle;
            reply({'*'}, 2);
            return;
        case Parse::AfterL:
            // Only a sign or digit turns the "L" into a Z move. The text then continues in the
            // Text state until CR.
            if (b == '+' || b == '-' || (b >= '0' && b <= '9')) {
                text_ = "L";
                text_.push_back(static_cast<char>(b));
                parse_ = Parse::Text;
                return;
            }
            // The "L" stood alone: the bottom light goes on; this byte is a new command.
            model_.setBottomSwitch(true);
            reply({'*'}, 1);
            parse_ = Parse::Idle;
            handleCommandByte(b, now);
            return;
        case Parse::Idle:
            handleCommandByte(b, now);
            return;
    }
}

// Bytes that arrive while a move is running are handled as usual; a new move replaces the running
// one in the model.
void ControllerEmulator::handleCommandByte(std::uint8_t b, Clock::time_point now) {
    switch (b) {
        case 'C': reply({'C'}, 1); break;
        case 'R':
        case 'T': positionReply(static_cast<char>(b)); break;
        case 'G':
        case 'A':
        case 'X':
            text_.assign(1, static_cast<char>(b));
            parse_ = Parse::Text;
            break;
        case 'L': {
            // Wait a few character times for the number of a Z move.
            const auto wait = std::max<Clock::duration>(charTime() * 3, std::chrono::milliseconds(5));
            lDeadline_ = now + wait;
            parse_ = Parse::AfterL;
            break;
        }
        case 'I': parse_ = Parse::LevelByte; break;
        case 'N':
            model_.setBottomSwitch(false);
            reply({'*'}, 1);
            break;
        case 'H':
            model_.home();
            startMove(Move::Home, now);
            break;
        case 'B':
            model_.stop();
            // Clearing move_ means no end "*" and no further reports for the stopped move. Bytes
            // already queued still go out.
            move_ = Move::None;
            break;
        default: break;  // unknown bytes are ignored
    }
}

// The returned time is the earliest of the L deadline, the move end and the next report.
// EmulatorPort calls this again at that time.
EmulatorPort::Clock::time_point ControllerEmulator::onTimer(Clock::time_point now) {
    auto due = Clock::time_point::max();
    if (parse_ == Parse::AfterL) {
        // Running out the deadline has the same effect as a lone "L" followed by another byte:
        // bottom switch on and "*".
        if (now >= lDeadline_) {
            model_.setBottomSwitch(true);
            reply({'*'}, 1);
            parse_ = Parse::Idle;
        } else {
            due = lDeadline_;
        }
    }
    if (move_ != Move::None) {
        if (now >= moveEnd_) {
            // The end byte is skipped only when a NeverArrive fault was taken at the start of this
            // move. move_ is cleared either way.
            if (!suppressEnd_) send({'*'});
            move_ = Move::None;
        } else {
            if (now >= nextReport_) {
                if (move_ == Move::XY) {
                    auto f = frameOf(2, 0);
                    f.insert(f.begin(), 'R');
                    send(std::move(f));
                } else if (move_ == Move::Zoom) {
                    // Zoom reports carry counts 2 and 3: on type 7 the zoom Z and C, otherwise the
                    // Z scale and 0. Z and Home moves send no reports.
                    auto f = frameOf(2, 2);
                    f.insert(f.begin(), 'Y');
                    send(std::move(f));
                }
                // The next report is timed from this report, not from the planned time, so a late
                // wake-up shifts all later reports.
                nextReport_ = now + std::chrono::milliseconds(model_.setup().reportIntervalMs);
            }
            // A report time past moveEnd_ is harmless, because the min picks the end first.
            due = std::min({due, moveEnd_, nextReport_});
        }
    }
    return due;
}

void AuxEmulator::setGauge(std::shared_ptr<LaserGauge> gauge) {
    std::lock_guard lock(gaugeMutex_);
    gauge_ = std::move(gauge);
}

std::shared_ptr<LaserGauge> AuxEmulator::gauge() const {
    std::lock_guard lock(gaugeMutex_);
    return gauge_;
}

// Called on the CR that closes a frame. The frame is cleared before any reply, so bytes that
// follow begin fresh.
void AuxEmulator::gaugeFrame() {
    static constexpr char kRequest[] = "@00RX4A*\r";
    // The length check excludes the array's terminating NUL, so the frame must equal the 9 request
    // bytes including CR exactly.
    const bool request = frame_.size() == sizeof kRequest - 1 && std::equal(frame_.begin(), frame_.end(), kRequest);
    // The frame's own length is the command length, so the answer starts after the whole request
    // crossed the wire.
    const std::size_t bytes = frame_.size();
    frame_.clear();
    inFrame_ = false;
    if (!request) return;
    const auto g = gauge();
    // The shared_ptr copy keeps the gauge alive while it is read, even if setGauge replaces it
    // meanwhile. An unfitted gauge or a null gauge sends nothing.
    if (!g || !g->setup().fitted) return;
    const auto p = model_.truePositionMm();
    const auto r = gaugeReplyFor(g->readUm(p[0], p[1]));
    reply(std::vector<std::uint8_t>(r.begin(), r.end()), bytes);
}

// Gauge frames are recognised only between commands. Once "A" or "G" has started, any byte,
// including '@' or CR, is an argument.
void AuxEmulator::onByte(std::uint8_t b, Clock::time_point) {
    if (inFrame_) {
        frame_.push_back(b);
        if (b == '\r') gaugeFrame();
        else if (frame_.size() >= 32) {  // no gauge frame is that long: forget it
            frame_.clear();
            inFrame_ = false;
        }
        return;
    }
    if (command_ == 0) {
        if (b == 'A' || b == 'G') {
            command_ = b;
            args_.clear();
        } else if (b == '@') {
            inFrame_ = true;
            frame_.assign(1, b);
        }
        return;  // anything else is not a light command
    }
    // Argument bytes are binary and taken as they come, with no terminator: "A" needs two and "G"
    // one.
    args_.push_back(b);
    if (command_ == 'A' && args_.size() == 2) {
        // In light mode 1 the two bytes are top and bottom levels and the inner top level is set
        // to 0. Otherwise they are the outer and inner top levels. The "*" is timed after 3
        // command bytes.
        if (lightModal_ == 1) {
            model_.setTopLight(args_[0], 0);
            model_.setBottomLight(args_[1]);
        } else {
            model_.setTopLight(args_[0], args_[1]);
        }
        reply({'*'}, 3);
        command_ = 0;
    } else if (command_ == 'G' && args_.size() == 1) {
        model_.setSections(args_[0]);
        reply({'*'}, 2);
        command_ = 0;
    }
}

}  // namespace z9::sim
