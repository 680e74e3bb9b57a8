#pragma once
// The system configuration of one machine installation ("ZETA900.SYS" in the home folder): machine
// type, controller port and its time-outs, scale resolutions, fitted lights and their bar limits,
// waiting times, stored stage positions, working start, language library and report options.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/line_reader.h"

namespace z9 {

class OperatorHost;

inline constexpr double kStoredPositionNotSet = 9999999.0;
inline constexpr int kMachineTypeCount = 8;

struct SystemConfig {
    std::int32_t machineType = 0;
    std::int32_t comPort = 1;
    std::int32_t comBaud = 9600;
    std::int32_t comTestTime = 30;
    std::int32_t minScanR = 20;
    std::int32_t checkR = 1;
    std::int32_t topLight = -3;      // negative: not fitted
    std::int32_t sectionLight = -3;  // negative: not fitted
    std::int16_t lightAux = 0;       // inner level of the top light; never in the file
    std::int32_t bottomLight = -3;   // negative: not fitted
    std::int32_t lightModal = 0;
    std::int32_t autoRecheckDelayTime = 200;
    std::int32_t printRange = 0;
    std::int32_t comCheckTime = 50;
    std::int32_t gotoWaitTime = 20000;
    std::int32_t readIntervalTimeout = 50;
    std::int32_t readTotalTimeoutMultiplier = 5;
    std::int32_t readTotalTimeoutConstant = 50;
    std::int32_t writeTotalTimeoutMultiplier = 5;
    std::int32_t writeTotalTimeoutConstant = 50;
    std::int16_t cModifyTol = 10;
    std::int16_t circleMeasureMethod = 101;
    double rulerUnitX = 1.0;  // µm per count
    double rulerUnitY = 1.0;
    double rulerUnitZ = 1.0;
    double zoomCompenBaseX = 0.0;
    double zoomCompenBaseY = 0.0;
    std::string languageDll;  // one word, at most 103 characters
    double workingStartX = 0.0;
    double workingStartY = 0.0;
    double workingStartZ = 0.0;
    // Squareness compensation in radians (the file value times 0.0000001). Read from the file but
    // never written by it: the compensation tables keep it in their own file.
    double rightAngleCompen = 0.0;
    bool rightAngleCompenRead = false;  // set when the file held the key
    std::int16_t errorPrintOut = 0;
    std::int32_t errorPrintOutRange = 0;
    std::array<double, 8> gotoX{};
    std::array<double, 8> gotoY{};

    // Ranges of the light level bars: top light bar `pbLight`, bottom light bar `pb_cbt7`.
    std::int32_t topLightMax = 255;
    std::int32_t topLightMin = 55;
    std::int32_t downLightMax = 255;
    std::int32_t downLightMin = 50;

    // Optional device paths of serial ports: "COM<n>_Device: /dev/..." (n = 1 … 99).
    std::map<int, std::string> comDevices;

    // Optional "Capture_Driver: TEXT": the text the capture driver's description is searched for
    // (the rest of the line, blanks around it removed). Empty: not configured.
    std::string captureDriver;

    // Lines before "#END" that the reader does not know (other programs' keys, comments, a device
    // line whose path is unusable), in file order without their line ends. The writer puts them
    // back after its own keys, so a read → write round trip loses nothing. The header line and
    // blank lines are not kept: the writer writes its own.
    std::vector<std::string> otherLines;

    // Access lock codes. Kept out of the program text: the defaults are the factory codes, an
    // installation may change them with the optional keys "Pass_Default:" and "Pass_Master:"
    // (written scrambled, only when they differ from the factory codes). An empty master code
    // disables the master code.
    std::string passDefaultCode = "58715273";
    std::string passMasterCode = "13572846";

    SystemConfig() {
        gotoX.fill(kStoredPositionNotSet);
        gotoY.fill(kStoredPositionNotSet);
    }

    bool motorisedXY() const { return machineType >= 4; }
    bool drivenZ() const { return machineType > 5; }
    bool zoomMachine() const { return machineType == 7; }
};

// The texts of the machine types in index order; empty for an index outside 0–7.
std::string machineTypeText(int index);

// Start-up and the setup panel keep the DXF circle method in {1, 2, 101, 102}; anything else is 101.
std::int16_t normalizedCircleMethod(int value);

// The file's text for `config`: header, keys in their fixed order, the optional keys that are set,
// the lines the reader did not know (`otherLines`), "#END".
std::string formatSystemConfig(const SystemConfig& config);

// Reads configuration text into `config`, which must already hold the defaults. Lines without a
// known key go to `otherLines`; a value that is not a number, out of its field's range or not finite
// leaves the field as it was. Reading stops at a refused line (shell/line_reader.h), which is
// returned; what was read before it stays.
std::optional<LineError> parseSystemConfig(std::string_view text, SystemConfig& config);

// The message shown when the file cannot be read or written.
inline constexpr const char* kConfigFileMessage = "Can't open System Config data file.";
inline constexpr const char* kConfigFileName = "ZETA900.SYS";

// Resets `config` to the defaults (the stored positions to "not set") and reads `path`. When the
// file cannot be opened (or is unreasonably large) shows the message through `host` (when given)
// and returns false with the defaults in place. A refused line shows the message followed by
// "file:line: reason" and returns false with what was read before it.
bool readSystemConfig(const std::filesystem::path& path, SystemConfig& config, OperatorHost* host);

// Writes the file atomically. On failure shows the message through `host` (when given) and returns
// false; the file on disk is unchanged.
bool writeSystemConfig(const std::filesystem::path& path, const SystemConfig& config, OperatorHost* host);

}  // namespace z9
