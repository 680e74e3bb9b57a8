/*
 * Opens a raw pseudo-terminal pair at 9600 baud with a non-blocking master, and closes it again.
 * The line speed is found by reading the master's settings and turning the termios constant into a
 * baud number.
 */
#include "sim/pty.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace z9::sim {

int speedToBaud(unsigned speed) {
    switch (speed) {
        case B1200: return 1200;
        case B2400: return 2400;
        case B4800: return 4800;
        case B9600: return 9600;
        case B19200: return 19200;
        case B38400: return 38400;
        case B57600: return 57600;
        case B115200: return 115200;
        case B230400: return 230400;
        case B460800: return 460800;
        case B921600: return 921600;
        // Speeds not listed here, B0 among them, give 0, meaning unknown.
        default: return 0;
    }
}

Pty::~Pty() { close(); }

bool Pty::open(std::string* error) {
    // Closing first lets open be called again without leaking the earlier pair.
    close();
    termios tio{};
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    char name[256] = {0};
    if (::openpty(&master_, &slave_, name, &tio, nullptr) != 0) {
        if (error) *error = std::string("openpty: ") + std::strerror(errno);
        // Both are set back to -1 so that isOpen reports false and close does nothing.
        master_ = slave_ = -1;
        return false;
    }
    path_ = name;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    termios m{};
    if (::tcgetattr(master_, &m) == 0) {
        ::cfmakeraw(&m);
        ::tcsetattr(master_, TCSANOW, &m);
    }
    return true;
}

void Pty::close() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    // Marking both closed makes a second close, including the destructor's, do nothing.
    slave_ = master_ = -1;
}

int Pty::lineBaud() const {
    termios tio{};
    if (master_ < 0 || ::tcgetattr(master_, &tio) != 0) return 0;
    return speedToBaud(::cfgetospeed(&tio));
}

}  // namespace z9::sim
