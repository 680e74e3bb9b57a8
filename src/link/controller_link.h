#pragma once
// The controller link: the two serial channels and the byte dialogue with the controller box (scales,
// stage, Z, zoom axes, bottom light) and the light controller on the auxiliary channel.
//
// Every operation is blocking and runs on the user-interface thread; waits let window events run
// through the OperatorHost, and the flags of LinkState keep a handler that runs inside such a wait
// from starting a second exchange. Positions go into the CoordinateModel given at construction.
//
//   ControllerLink link(host, coords);
//   link.settings = ...;                       // from the system configuration
//   link.lights.configure(top, sections, down);
//   link.openAuxChannel();                     // "COM2", before the configuration is read
//   if (!link.openControllerChannel()) ...;    // presence check; false ends the program
//   link.readPosition();  link.moveToXY(x, y);  link.setLights(...);
//   link.closeChannels();
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "coords/coordinate_model.h"
#include "link/light_state.h"
#include "link/link_settings.h"
#include "link/link_state.h"
#include "link/link_view.h"
#include "link/serial_port.h"
#include "shell/units.h"

namespace z9 {

class OperatorHost;

class ControllerLink {
public:
    ControllerLink(OperatorHost& host, CoordinateModel& coords);
    ~ControllerLink();
    ControllerLink(const ControllerLink&) = delete;
    ControllerLink& operator=(const ControllerLink&) = delete;

    LinkSettings settings;
    LinkState state;
    LightState lights;

    void setView(LinkView* view) { view_ = view ? view : &nullView_; }
    // The display state used for the position texts (unit and decimals); mm with 3 decimals if unset.
    void setDisplay(const DisplayState* display) { display_ = display; }

    // Channels.
    bool openAuxChannel();         // OpenAuxChannel
    bool openControllerChannel();  // OpenControllerChannel: opens, configures, presence check
    void closeChannels();          // CloseChannels
    bool controllerOpen() const { return controller_ != nullptr; }
    bool auxOpen() const { return aux_ != nullptr; }
    // The auxiliary channel's port (null when it is not open), for the laser gauge that shares it.
    SerialPort* auxPort() const { return aux_.get(); }
    // Device paths the channels use (settings.controllerDevice or the COM mapping).
    std::string controllerDevicePath() const;
    std::string auxDevicePath() const;
    // Called after a successful connection (the window enables ClockTimer here).
    std::function<void()> onConnected;
    // Called when a homing run has finished ("Go home O.K.").
    std::function<void()> onHomed;
    // Opens a channel; unset: openSerialPort. Tests and fuzz targets put a port of their own here.
    using PortOpener = std::function<std::unique_ptr<SerialPort>(const std::string& device, int baud,
                                                                 const SerialTimeouts& timeouts, PortOpenError* error)>;
    PortOpener openPort;

    // Protocol.
    bool checkController();                                  // CheckController
    // ReadPosition. While a move waits for its end byte (other handlers run meanwhile) nothing is
    // read: a request would purge the line and swallow that byte, and the move would run into its
    // time-out. The coordinates then stay as last read (true), as while another read is under way.
    bool readPosition();
    // An XY move starts from the position its own ReadPosition gives, or from the end read of the
    // move before: a motorised stage holds still after its end byte until the controller gets the
    // next command, so that read stands while no byte went to the controller since, for
    // kEndReadHoldsMs at most (one position exchange less per move of a run).
    static constexpr std::int64_t kEndReadHoldsMs = 500;
    int moveToXY(double x, double y, bool calibration = false);  // MoveToXY
    int moveByScale(bool absolute, double x, double y);      // MoveByScale
    int moveToZ(double z);                                   // MoveToZ
    int moveZoomAxes(std::int32_t zCount, std::int32_t cCount);  // MoveZoomAxes
    void goHome();                                           // GoHomeClick; nothing during a move
    bool sendBreak();                                        // the "B" byte, no reply awaited
    bool setLights(int top, int sections, int inner, int bottom);  // SetLights
    // Start-up: every fitted light switched off (and shown). Shutdown: each fitted light off in turn.
    void lightsOffAtStart();
    void lightsOffAtEnd();
    // Showing the video page ends a move abandoned by leaving it: clears xyMoveBusy and discards up
    // to 20 waiting bytes. Nothing while a move wait runs (the page can change inside its event
    // pump): the flag is then not stuck and the waiting bytes hold the move's end byte.
    void videoPageShown();
    bool moveWaitRunning() const { return moveWaits_ > 0; }

    // Position texts of the current workpiece position in the current unit.
    PositionTexts positionTexts() const;
    PositionTexts positionTexts(double x, double y, double z) const;

    // The last "R" report of an XY move and the last "Y" report of a zoom-axes move.
    const std::array<std::uint8_t, 7>& lastMoveReport() const { return lastReport_; }
    const std::array<std::uint8_t, 7>& lastZoomReport() const { return lastZoomReport_; }

    CoordinateModel& coords() { return coords_; }
    OperatorHost& host() { return host_; }

private:
    // The position exchange itself; the moves call it while their busy flag is set.
    bool readPositionFrame();
    using Clock = std::chrono::steady_clock;
    static std::int64_t msSince(Clock::time_point t0);
    bool writeController(const void* data, std::size_t n);
    int readController(std::uint8_t* data, std::size_t n);
    bool waitLightAck(SerialPort* port, int timeoutMs);
    bool writeLight(SerialPort* port, std::span<const std::uint8_t> bytes);
    int xyMove(bool scale, char letter, double dX, double dY, double targetX, double targetY);
    // The start position of an XY move: the end read of the move before when it still stands, else
    // a fresh ReadPosition.
    bool readStartPosition();
    int finishXY(int result);
    void showCurrentPosition();
    // True when a byte arrives within kFollowWaitMs after a position frame.
    bool byteFollows();
    static constexpr std::uint32_t kFollowWaitMs = 3;
    static std::uint8_t levelByte(int level);

    OperatorHost& host_;
    CoordinateModel& coords_;
    LinkView nullView_;
    LinkView* view_ = &nullView_;
    const DisplayState* display_ = nullptr;
    std::unique_ptr<SerialPort> controller_;
    std::unique_ptr<SerialPort> aux_;
    std::array<std::uint8_t, 13> frame_{};
    std::array<std::uint8_t, 7> lastReport_{};
    int moveWaits_ = 0;  // move and homing waits now pumping events
    std::uint64_t writes_ = 0;          // writes to the controller channel so far
    std::uint64_t endReadWrites_ = 0;   // writes_ right after the last move's good end read (0: none)
    Clock::time_point endReadAt_{};
    std::array<std::uint8_t, 7> lastZoomReport_{};
};

}  // namespace z9
