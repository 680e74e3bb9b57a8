/*
 * Opens a Linux serial device in raw 8N1 mode and wraps it as a SerialPort whose reads and writes
 * obey SerialTimeouts limits, emulated with non-blocking I/O and poll. openSerialPort takes an
 * exclusive flock and sets TIOCEXCL so that no second opener shares the line. It reports why an
 * open failed through PortOpenError and a detail text. TermiosPort owns the descriptor until it is
 * destroyed. After any hard I/O error it marks itself unhealthy, and every later read, write or
 * purge fails at once.
 */
#include "link/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace z9 {

// Only these rates map to termios speed constants. Any other rate returns false, which
// openSerialPort reports as BadSettings.
bool baudToSpeed(int baud, unsigned& speed) {
    switch (baud) {
        case 1200: speed = B1200; return true;
        case 2400: speed = B2400; return true;
        case 4800: speed = B4800; return true;
        case 9600: speed = B9600; return true;
        case 19200: speed = B19200; return true;
        case 38400: speed = B38400; return true;
        case 57600: speed = B57600; return true;
        case 115200: speed = B115200; return true;
        case 230400: speed = B230400; return true;
        case 460800: speed = B460800; return true;
        case 921600: speed = B921600; return true;
        default: return false;
    }
}

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t msSince(Clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}

class TermiosPort final : public SerialPort {
public:
    TermiosPort(int fd, std::string device, const SerialTimeouts& t) : fd_(fd), device_(std::move(device)), t_(t) {}
    ~TermiosPort() override {
        // Teardown reverses openSerialPort's setup: pending input is dropped, exclusive mode is
        // cleared, the lock is released, and then the descriptor is closed.
        if (fd_ >= 0) {
            ::tcflush(fd_, TCIFLUSH);
            ::ioctl(fd_, TIOCNXCL);  // the next program may open the line again
            ::flock(fd_, LOCK_UN);
            ::close(fd_);
        }
    }

    int read(std::span<std::uint8_t> buffer) override {
        if (!healthy_) return -1;
        const std::size_t want = buffer.size();
        if (want == 0) return 0;
        const auto t0 = Clock::now();
        std::size_t got = 0;
        // With the interval at kMaxTimeout and both totals at 0, a read returns whatever is queued
        // without waiting. With the interval and multiplier at kMaxTimeout and a constant strictly
        // between 0 and kMaxTimeout, it waits up to the constant and returns as soon as any bytes
        // arrive.
        const bool returnAtOnce = t_.readInterval == kMaxTimeout && t_.readTotalMultiplier == 0 && t_.readTotalConstant == 0;
        const bool firstByteMode = t_.readInterval == kMaxTimeout && t_.readTotalMultiplier == kMaxTimeout &&
                                   t_.readTotalConstant > 0 && t_.readTotalConstant < kMaxTimeout;
        std::int64_t total = -1;  // −1: no total limit
        if (firstByteMode) {
            total = t_.readTotalConstant;
        } else if (!returnAtOnce && (t_.readTotalMultiplier != 0 || t_.readTotalConstant != 0)) {
            const std::uint64_t mult = t_.readTotalMultiplier == kMaxTimeout ? 0 : t_.readTotalMultiplier;
            // Otherwise the total limit is multiplier × requested bytes + constant: a multiplier
            // of 10, a constant of 50 and 7 bytes give 120 ms. A multiplier of kMaxTimeout counts
            // as 0 here.
            total = static_cast<std::int64_t>(mult * want + t_.readTotalConstant);
        }
        // The inter-byte limit applies only once a byte has arrived, and both 0 and kMaxTimeout
        // disable it.
        const std::int64_t interval =
            (t_.readInterval == 0 || t_.readInterval == kMaxTimeout) ? -1 : static_cast<std::int64_t>(t_.readInterval);
        auto lastByte = t0;
        for (;;) {
            const ssize_t n = ::read(fd_, buffer.data() + got, want - got);
            if (n > 0) {
                got += static_cast<std::size_t>(n);
                lastByte = Clock::now();
                // In first-byte mode any successful read returns at once, even when it is short of
                // want.
                if (got == want || firstByteMode) return static_cast<int>(got);
                continue;
            }
            if (n == 0) return fail();  // hang-up: the device is gone
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return fail();
            // Return-at-once mode hands back whatever was queued, possibly 0 bytes, without
            // polling.
            if (returnAtOnce) return static_cast<int>(got);
            // Wait for more input until the nearest limit.
            bool limited = false;
            std::int64_t waitMs = 0;
            if (total >= 0) {
                limited = true;
                waitMs = total - msSince(t0);
            }
            if (interval >= 0 && got > 0) {
                const std::int64_t left = interval - msSince(lastByte);
                // The wait is the nearer of the two limits. With a 120 ms total, 100 ms elapsed, a
                // 30 ms interval and 5 ms since the last byte, the wait is min(20, 25) = 20 ms.
                waitMs = limited ? std::min(waitMs, left) : left;
                limited = true;
            }
            // An expired limit returns a short count rather than an error, and the port stays
            // healthy.
            if (limited && waitMs <= 0) return static_cast<int>(got);
            pollfd p{fd_, POLLIN, 0};
            // With no limit, poll waits indefinitely. The 2^30 ms cap keeps the time-out within
            // int.
            const int r = ::poll(&p, 1, limited ? static_cast<int>(std::min<std::int64_t>(waitMs, 1 << 30)) : -1);
            if (r < 0 && errno != EINTR) return fail();
            // Error or hang-up flags without readable data fail the port. With POLLIN also set,
            // the loop reads again so that queued bytes are still delivered.
            if (r > 0 && (p.revents & (POLLERR | POLLNVAL | POLLHUP)) && !(p.revents & POLLIN)) return fail();
        }
    }

    int write(std::span<const std::uint8_t> bytes) override {
        if (!healthy_) return -1;
        const auto t0 = Clock::now();
        std::int64_t total = -1;
        // The write limit is multiplier × byte count + constant. When both are zero there is no
        // limit.
        if (t_.writeTotalMultiplier != 0 || t_.writeTotalConstant != 0)
            total = static_cast<std::int64_t>(static_cast<std::uint64_t>(t_.writeTotalMultiplier) * bytes.size() +
                                              t_.writeTotalConstant);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return fail();
            int waitMs = -1;  // no total limit
            if (total >= 0) {
                const std::int64_t left = total - msSince(t0);
                // When the write deadline passes, the call returns the bytes written so far
                // without marking the port unhealthy.
                if (left <= 0) return static_cast<int>(done);
                waitMs = static_cast<int>(std::min<std::int64_t>(left, 1 << 30));
            }
            pollfd p{fd_, POLLOUT, 0};
            const int r = ::poll(&p, 1, waitMs);
            if (r < 0 && errno != EINTR) return fail();
            // Unlike read, any error flag after poll fails the port.
            if (r > 0 && (p.revents & (POLLERR | POLLNVAL | POLLHUP))) return fail();
        }
        return static_cast<int>(done);
    }

    bool purge() override {
        if (!healthy_) return false;
        return ::tcflush(fd_, TCIFLUSH) == 0;
    }
    bool setTimeouts(const SerialTimeouts& t) override {
        // New time-outs take effect on the next read or write, because each call computes its
        // limits from t_ when it starts.
        t_ = t;
        return true;
    }
    const SerialTimeouts& timeouts() const override { return t_; }
    bool healthy() const override { return healthy_; }
    const std::string& device() const override { return device_; }

private:
    // fail returns −1 so that callers can write return fail(). Once cleared, healthy_ is never set
    // again for this port.
    int fail() {
        healthy_ = false;
        return -1;
    }
    int fd_;
    std::string device_;
    SerialTimeouts t_;
    bool healthy_ = true;
};

}  // namespace

std::unique_ptr<SerialPort> openSerialPort(const std::string& device, int baud, const SerialTimeouts& timeouts,
                                           PortOpenError* error, std::string* detail) {
    // detail receives the device name and the strerror text of err. Both outputs are optional.
    auto setError = [&](PortOpenError e, int err) {
        if (error) *error = e;
        if (detail) *detail = device + ": " + std::strerror(err);
    };
    // error is set to None first, so a successful open leaves no stale value behind.
    if (error) *error = PortOpenError::None;
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        // Missing-device errors map to NotFound, EBUSY maps to Busy, and anything else maps to
        // Other.
        setError(err == ENOENT || err == ENODEV || err == ENXIO ? PortOpenError::NotFound
                 : err == EBUSY                                 ? PortOpenError::Busy
                                                                : PortOpenError::Other,
                 err);
        return nullptr;
    }
    if (!::isatty(fd)) {
        setError(PortOpenError::NotSerial, ENOTTY);
        ::close(fd);
        return nullptr;
    }
    // This is a non-blocking exclusive lock: if another descriptor already holds it, the open
    // fails as Busy instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        setError(PortOpenError::Busy, err);
        ::close(fd);
        return nullptr;
    }
    ::ioctl(fd, TIOCEXCL);
    termios tio{};
    unsigned speed = 0;
    // A rate that baudToSpeed rejects also ends as BadSettings. The detail text uses errno when it
    // is non-zero, otherwise EINVAL.
    if (::tcgetattr(fd, &tio) != 0 || !baudToSpeed(baud, speed)) {
        setError(PortOpenError::BadSettings, errno ? errno : EINVAL);
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return nullptr;
    }
    ::cfmakeraw(&tio);
    // The line is set to eight data bits, one stop bit, no parity and no hardware or software flow
    // control. CLOCAL makes it ignore the modem control lines.
    tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS | CSIZE);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 1;  // with O_NONBLOCK an empty queue gives EAGAIN, a hang-up gives 0
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        setError(PortOpenError::BadSettings, errno);
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return nullptr;
    }
    ::tcflush(fd, TCIOFLUSH);
    // The descriptor passes to TermiosPort, which keeps the lock and exclusive mode until its
    // destructor releases them.
    return std::make_unique<TermiosPort>(fd, device, timeouts);
}

}  // namespace z9
