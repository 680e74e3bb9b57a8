#pragma once
// The common part of the controller and auxiliary emulators: a pseudo-terminal served by a thread,
// bytes out paced at the line's wire time (10 bits per byte at the baud rate the program set on the
// line), and fault injection for the tests.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/pty.h"

namespace z9::sim {

enum class Fault {
    DropReply,     // the next reply is not sent at all
    CorruptCheck,  // the next position frame or report carries a wrong check byte
    LateReply,     // the next reply comes `lateMs` later than it would
    NeverArrive,   // the next move never reports its end byte "*"
    ShortReply,    // only the first half of the next reply is sent
    RepeatReply,   // the next reply is sent twice
    Garbage,       // three stray bytes go out before the next reply
};

class EmulatorPort {
public:
    using Clock = std::chrono::steady_clock;
    EmulatorPort() = default;
    virtual ~EmulatorPort();
    EmulatorPort(const EmulatorPort&) = delete;
    EmulatorPort& operator=(const EmulatorPort&) = delete;

    // Opens the pty and starts serving. False with `error` set when the pty cannot be opened.
    bool start(std::string* error = nullptr);
    // Stops the thread and closes the pty: the device vanishes for any program that has it open.
    void stop();
    bool running() const { return running_; }
    const std::string& path() const { return pty_.slavePath(); }

    // Fault injection: the next `count` replies get the fault (LateReply waits `lateMs` more).
    void injectFault(Fault fault, int count = 1, int lateMs = 0);
    void clearFaults();
    // A muted emulator reads everything and answers nothing (a controller that is switched off).
    void setMuted(bool muted) { muted_ = muted; }
    // Bytes received so far (all of them, in order), for the tests.
    std::vector<std::uint8_t> received() const;
    void clearReceived();
    // Baud rate used for the wire time: the line's own speed, else `fallbackBaud`.
    void setFallbackBaud(int baud) { fallbackBaud_ = baud; }
    int currentBaud() const;
    // Time one byte takes on the wire now (10 bits).
    Clock::duration charTime() const;

protected:
    // Called on the serving thread for every byte that arrives.
    virtual void onByte(std::uint8_t b, Clock::time_point now) = 0;
    // Called on the serving thread at least when the returned deadline passes; return the next time
    // something is due (Clock::time_point::max() for nothing).
    virtual Clock::time_point onTimer(Clock::time_point now) { return Clock::time_point::max(); }
    // Queues a reply to a command of `commandBytes` bytes; the reply starts once the command would
    // have crossed the wire. `isFrame`: position frames may get a corrupted check byte.
    void reply(std::vector<std::uint8_t> bytes, std::size_t commandBytes = 1, bool isFrame = false);
    // Queues bytes that do not answer a command (progress reports, end bytes) — faults apply too.
    void send(std::vector<std::uint8_t> bytes, bool isFrame = false) { reply(std::move(bytes), 0, isFrame); }
    // True (and consumed) when the next move should never report its end.
    bool takeNeverArrive();
    // Drops every byte waiting to go out (the controller was told to stop).
    void dropPendingOutput();

private:
    void run();
    bool takeFault(Fault f, int* lateMs = nullptr);

    Pty pty_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    std::atomic<bool> muted_{false};
    int fallbackBaud_ = 9600;
    std::atomic<int> baud_{9600};
    struct Out {
        Clock::time_point at;
        std::uint8_t byte;
    };
    std::deque<Out> out_;  // serving thread only
    Clock::time_point wireFree_{};
    mutable std::mutex mutex_;  // guards faults_ and received_
    struct PendingFault {
        Fault fault;
        int lateMs;
    };
    std::vector<PendingFault> faults_;
    std::vector<std::uint8_t> received_;
};

}  // namespace z9::sim
