#pragma once
// A pseudo-terminal pair for an emulator: the emulator works on the master side, programs open the
// slave path like any serial device. The slave is opened once here and held, so the line keeps its
// settings and the master never sees a hang-up while programs come and go.
#include <string>

namespace z9::sim {

class Pty {
public:
    Pty() = default;
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // Opens the pair, both sides raw, the master non-blocking. False with `error` set on failure.
    bool open(std::string* error = nullptr);
    void close();
    bool isOpen() const { return master_ >= 0; }
    int masterFd() const { return master_; }
    const std::string& slavePath() const { return path_; }
    // Speed the program set on the line (baud), 0 when unknown.
    int lineBaud() const;

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

// The baud rate of a termios speed constant; 0 when unknown.
int speedToBaud(unsigned speed);

}  // namespace z9::sim
