#pragma once
// A serial port as the machine program uses it: opened exclusively, 8N1 at a given speed, blocking
// reads and writes bounded by the five time-outs of the original platform, purge, close.
//
// Time-out rules (all in milliseconds, as the original serial driver applied them):
//  - read: the total limit is readTotalMultiplier × bytes asked + readTotalConstant (0 and 0: none);
//    once a byte has come, a pause longer than readInterval between two bytes ends the read
//    (0: not used). readInterval = kMaxTimeout with both totals 0 returns at once with what is
//    there; readInterval = readTotalMultiplier = kMaxTimeout with a constant returns as soon as any
//    byte is there, waiting up to the constant for the first one. All 0: wait for every byte.
//  - write: the total limit is writeTotalMultiplier × bytes + writeTotalConstant (0 and 0: none).
// A read returns the bytes received, which may be fewer than asked (0 when nothing came), or −1 when
// the device failed (for example a USB adapter that was pulled out).
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace z9 {

inline constexpr std::uint32_t kMaxTimeout = 0xFFFFFFFFu;

struct SerialTimeouts {
    std::uint32_t readInterval = 50;
    std::uint32_t readTotalMultiplier = 5;
    std::uint32_t readTotalConstant = 50;
    std::uint32_t writeTotalMultiplier = 5;
    std::uint32_t writeTotalConstant = 50;
};

enum class PortOpenError {
    None,
    NotFound,     // no such device
    Busy,         // held by another program (or by this one on another handle)
    NotSerial,    // the device is no terminal
    BadSettings,  // line settings or speed refused
    Other,
};

class SerialPort {
public:
    virtual ~SerialPort() = default;
    virtual int read(std::span<std::uint8_t> buffer) = 0;
    virtual int write(std::span<const std::uint8_t> bytes) = 0;
    // Discards the bytes waiting in the input queue.
    virtual bool purge() = 0;
    virtual bool setTimeouts(const SerialTimeouts& timeouts) = 0;
    virtual const SerialTimeouts& timeouts() const = 0;
    // False once the device has failed; every later read and write then fails at once.
    virtual bool healthy() const = 0;
    virtual const std::string& device() const = 0;
};

// Opens `device` (a tty such as /dev/ttyUSB0 or a pseudo-terminal) exclusively: the tty's exclusive
// mode plus an advisory lock, so a second open from this or another program fails with Busy.
// Sets raw 8N1 at `baud` without flow control. Returns null and sets `error` on failure;
// `detail` (when given) gets the system's reason.
std::unique_ptr<SerialPort> openSerialPort(const std::string& device, int baud, const SerialTimeouts& timeouts,
                                           PortOpenError* error = nullptr, std::string* detail = nullptr);

// The termios speed constant for a baud rate; false for a rate the system does not know.
bool baudToSpeed(int baud, unsigned& speed);

}  // namespace z9
