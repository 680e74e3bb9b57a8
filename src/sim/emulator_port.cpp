/*
 * Serves a pseudo-terminal from its own thread. Each byte that comes in is recorded for the tests
 * and passed to the subclass's onByte. The subclass's onTimer is called when the deadline it
 * returned comes due. Replies queued by the subclass are stamped with the time at which each byte
 * would leave the wire, and written once that time has passed. Fault requests from other threads
 * wait in faults_ under mutex_. Each reply takes the matching faults one at a time as it is built.
 */
#include "sim/emulator_port.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace z9::sim {

EmulatorPort::~EmulatorPort() { stop(); }

// Calling start again while running does nothing and returns true. The pty is opened before the
// thread starts, so run always has a valid master descriptor.
bool EmulatorPort::start(std::string* error) {
    if (running_) return true;
    if (!pty_.open(error)) return false;
    stop_ = false;
    running_ = true;
    thread_ = std::thread([this] { run(); });
    return true;
}

// The thread sees stop_ within one 20 ms poll slice, so stop blocks at most about that long plus
// one onByte or onTimer call.
void EmulatorPort::stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    running_ = false;
    pty_.close();
}

void EmulatorPort::injectFault(Fault fault, int count, int lateMs) {
    std::lock_guard lock(mutex_);
    // Each of the `count` entries is a separate fault with the same delay. For example, count 3
    // affects the next three replies that check for this fault.
    for (int i = 0; i < count; ++i) faults_.push_back({fault, lateMs});
}

void EmulatorPort::clearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

// Takes the oldest pending fault of kind f, leaving faults of other kinds in place.
bool EmulatorPort::takeFault(Fault f, int* lateMs) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(faults_.begin(), faults_.end(), [f](const PendingFault& p) { return p.fault == f; });
    if (it == faults_.end()) return false;
    if (lateMs) *lateMs = it->lateMs;
    faults_.erase(it);
    return true;
}

bool EmulatorPort::takeNeverArrive() { return takeFault(Fault::NeverArrive); }

std::vector<std::uint8_t> EmulatorPort::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void EmulatorPort::clearReceived() {
    std::lock_guard lock(mutex_);
    received_.clear();
}

int EmulatorPort::currentBaud() const { return baud_; }

// 10 bits per byte (start, 8 data, stop). At 9600 baud one byte takes about 1.04 ms; at 115200,
// about 87 µs. A baud of 0 or less falls back to 9600.
EmulatorPort::Clock::duration EmulatorPort::charTime() const {
    const int b = baud_ > 0 ? baud_.load() : 9600;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(10.0 / b));
}

void EmulatorPort::dropPendingOutput() { out_.clear(); }

// Faults are checked in a fixed order and each is used up only when its step is reached. A muted
// port or a dropped reply takes none of the faults that come after it.
void EmulatorPort::reply(std::vector<std::uint8_t> bytes, std::size_t commandBytes, bool isFrame) {
    if (muted_) return;
    if (takeFault(Fault::DropReply)) return;
    // The first byte is raised by one, wrapping 255 to 0.
    if (isFrame && !bytes.empty() && takeFault(Fault::CorruptCheck)) bytes[0] = static_cast<std::uint8_t>(bytes[0] + 1);
    int late = 0;
    takeFault(Fault::LateReply, &late);
    // Halving rounds down: a 7-byte frame keeps 3 bytes, and a 1-byte "*" keeps none. The repeat
    // and garbage steps then work on the shortened reply.
    if (takeFault(Fault::ShortReply)) bytes.resize(bytes.size() / 2);
    if (takeFault(Fault::RepeatReply)) {
        const auto copy = bytes;
        bytes.insert(bytes.end(), copy.begin(), copy.end());
    }
    if (takeFault(Fault::Garbage)) bytes.insert(bytes.begin(), {0x55, 0xAA, 0x13});
    const auto ct = charTime();
    const auto now = Clock::now();
    // A reply never starts before the previous one has left the wire. Each byte's time is the
    // moment its last bit is out: a 7-byte frame answering a 1-byte command at 9600 baud starts at
    // now + 2.08 ms and ends at now + 8.3 ms.
    auto t = std::max(now + ct * static_cast<int>(commandBytes) + std::chrono::milliseconds(late), wireFree_);
    for (std::uint8_t b : bytes) {
        t += ct;
        out_.push_back({t, b});
    }
    wireFree_ = t;
}

// Runs on the serving thread until stop. out_, wireFree_ and the subclass's parse state are
// touched only here.
void EmulatorPort::run() {
    const int fd = pty_.masterFd();
    baud_ = fallbackBaud_;
    Clock::time_point due = Clock::time_point::max();
    std::uint8_t buf[256];
    while (!stop_) {
        auto now = Clock::now();
        // Bytes whose wire time has come go out.
        while (!out_.empty() && out_.front().at <= now) {
            const std::uint8_t b = out_.front().byte;
            const ssize_t w = ::write(fd, &b, 1);
            // An interrupted write is retried for the same byte. Any other failure drops the byte.
            if (w < 0 && errno == EINTR) continue;
            out_.pop_front();  // written, or lost like bytes on a line nobody reads
        }
        // onTimer is first called only after input has arrived, because due starts at max.
        if (due <= now) due = onTimer(now);
        auto next = std::min(due, out_.empty() ? Clock::time_point::max() : out_.front().at);
        long long waitUs = 20000;  // wake up regularly to see the stop request
        if (next != Clock::time_point::max())
            waitUs = std::clamp<long long>(std::chrono::duration_cast<std::chrono::microseconds>(next - now).count(), 0, 20000);
        pollfd p{fd, POLLIN, 0};
        const timespec ts{0, static_cast<long>(waitUs * 1000)};
        const int r = ::ppoll(&p, 1, &ts, nullptr);
        if (r > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) {
                // The baud is read again on every read, so speed changes the program makes on the
                // line affect the next reply's timing.
                const int lb = pty_.lineBaud();
                baud_ = lb > 0 ? lb : fallbackBaud_;
                now = Clock::now();
                {
                    std::lock_guard lock(mutex_);
                    received_.insert(received_.end(), buf, buf + n);
                }
                // All bytes of one read share one timestamp, taken after the read.
                for (ssize_t i = 0; i < n; ++i) onByte(buf[i], now);
                due = std::min(due, now);  // let the subclass plan its next event
            }
        }
    }
}

}  // namespace z9::sim
