#pragma once
// The values of the system configuration that the controller link uses, as a plain struct of its
// own: linkSettingsFrom fills it from the configuration, the command-line tool from its options,
// the tests directly.
#include <map>
#include <string>

#include "link/serial_port.h"
#include "shell/system_config.h"

namespace z9 {

struct LinkSettings {
    int machineType = 0;     // "Machine_Type:" 0–7
    int comPort = 1;         // "COM_Port:" → "COM%d"
    int comBaud = 9600;      // "COM_Baud:"
    SerialTimeouts timeouts;  // "ReadIntervalTimeout:" … "WriteTotalTimeoutConstant:"
    int comCheckTimeMs = 50;      // "COM_CheckTime:": reply window of presence check and position read
    int gotoWaitTimeMs = 20000;   // "Goto_WaitTime:"
    int autoRecheckDelayMs = 200;  // "AutoRecheckDelayTime:": settling pause after every XY move
    bool checkR = true;            // "Check_R:": show the position reports of XY moves

    // Lights. The configured levels ("Top_Light:", "Light_Section:", "Down_Light:") decide which
    // lights are fitted (negative: not fitted) and, for the bottom light, 300 or more: switch-only.
    int lightModal = 0;  // "Light_Modal:"
    int topLightMin = 55, topLightMax = 255;    // "Top_Light_Min:", "Top_Light_Max:"
    int downLightMin = 50, downLightMax = 255;  // "Down_Light_Min:", "Down_Light_Max:"

    // Fixed limits of the protocol, kept here so tests can shorten them.
    int homeTimeoutMs = 100000;
    int auxAckTimeoutMs = 2000;
    int bottomAckTimeoutMs = 3000;

    // Devices: "COM<n>_Device:" lines of the configuration; a device path here wins over the
    // mapping (used by the simulated machine and the command line).
    std::map<int, std::string> deviceOverrides;
    std::string controllerDevice;  // empty: comDevice(comPort)
    std::string auxDevice;         // empty: comDevice(2)
};

// The link settings of `config`. What the configuration does not hold (the protocol limits, the
// device paths given on the command line or by the simulated machine) comes from `base`. A baud
// rate of zero or less gives 9600 and negative time-outs give 0.
LinkSettings linkSettingsFrom(const SystemConfig& config, const LinkSettings& base = LinkSettings{});

// Which requests and frames a machine type has.
struct MachineTypeInfo {
    char positionRequest = 0;  // 'R', 'T' or 0 (no scales read)
    int frameLength = 0;       // 7, 10 or 13
    bool hasZ = false;         // the frame carries Z
    bool hasC = false;         // the frame carries C
    bool xyMoves = false;
    bool zMove = false;
    bool zoomAxes = false;
    bool homing = false;
};
MachineTypeInfo machineTypeInfo(int machineType);

}  // namespace z9
