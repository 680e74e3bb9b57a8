/*
 * Turns the system configuration into link settings and maps a machine type to the position
 * request, frame layout and motions its controller supports. Both are pure value functions that
 * share no state.
 */
#include "link/link_settings.h"

namespace z9 {

LinkSettings linkSettingsFrom(const SystemConfig& c, const LinkSettings& base) {
    LinkSettings s = base;
    s.machineType = c.machineType;
    s.comPort = c.comPort;
    // A baud rate of 0 or less falls back to 9600, so −1 gives 9600. Any positive rate passes
    // through unchanged.
    s.comBaud = c.comBaud > 0 ? c.comBaud : 9600;
    // Negative time-outs are clamped to 0 before the unsigned cast, so −5 becomes 0 instead of
    // wrapping to a huge value.
    auto ms = [](std::int32_t v) { return static_cast<std::uint32_t>(v < 0 ? 0 : v); };
    s.timeouts = {ms(c.readIntervalTimeout), ms(c.readTotalTimeoutMultiplier), ms(c.readTotalTimeoutConstant),
                  ms(c.writeTotalTimeoutMultiplier), ms(c.writeTotalTimeoutConstant)};
    s.comCheckTimeMs = c.comCheckTime;
    s.gotoWaitTimeMs = c.gotoWaitTime;
    s.autoRecheckDelayMs = c.autoRecheckDelayTime;
    s.checkR = c.checkR != 0;
    s.lightModal = c.lightModal;
    s.topLightMin = c.topLightMin;
    s.topLightMax = c.topLightMax;
    s.downLightMin = c.downLightMin;
    s.downLightMax = c.downLightMax;
    // The configured overrides replace those of base as a whole. controllerDevice and auxDevice
    // keep the values base gave them.
    s.deviceOverrides = c.comDevices;
    return s;
}

MachineTypeInfo machineTypeInfo(int t) {
    MachineTypeInfo i;
    // Any other type, including 0 and 1, returns the default info: no position request, frame
    // length 0 and no motions. Types 4–7 add XY moves and homing, and only type 7 carries C in a
    // 13-byte frame.
    switch (t) {
        case 2: i = {'R', 7, false, false, false, false, false, false}; break;
        case 3: i = {'T', 10, true, false, false, false, false, false}; break;
        case 4: i = {'R', 7, false, false, true, false, false, true}; break;
        case 5: i = {'T', 10, true, false, true, false, false, true}; break;
        case 6: i = {'T', 10, true, false, true, true, false, true}; break;
        case 7: i = {'T', 13, true, true, true, true, true, true}; break;
        default: break;
    }
    return i;
}

}  // namespace z9
