#pragma once
// Finding and connecting the capture driver at start-up: the first of the drivers 0–9 whose
// description contains the search text, then the format check until it delivers 704-wide 24-bit
// frames.
#include <memory>
#include <string>
#include <vector>

#include "shell/operator_host.h"
#include "shell/system_config.h"
#include "video/camera.h"

namespace z9 {

// The search text of the capture driver; a setting, "ASUS" unless configured otherwise.
inline constexpr const char* kDefaultCameraSearchText = "ASUS";

// The capture driver's search text: `environment` (the value of $ZETA900_CAPTURE_DRIVER, null when
// unset) when not empty, else the configuration's "Capture_Driver:", else kDefaultCameraSearchText.
std::string captureSearchText(const SystemConfig& config, const char* environment);

// Index (0–9) of the first driver whose description contains `searchText` (case as written), or −1.
int findCaptureDriver(const std::vector<CameraDriver>& drivers, const std::string& searchText);

// Start-up: picks and opens the driver, runs the format loop. On failure shows the language text
// (6003: no driver; 6005: no format dialog), sets the host's terminating flag and returns null.
std::unique_ptr<Camera> connectCaptureDriver(const std::vector<CameraDriver>& drivers, const std::string& searchText,
                                             OperatorHost& host);

// True when the format is the one the program works with: 24 bits and 704 wide (the height is
// not tested).
bool acceptableVideoFormat(const VideoFormat& f);

}  // namespace z9
