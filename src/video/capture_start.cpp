/*
 * Picks the capture driver and opens it. captureSearchText prefers a non-empty environment value,
 * then the configured driver, then the default. findCaptureDriver returns the first of at most ten
 * drivers whose description contains that text. connectCaptureDriver then keeps offering the
 * format dialog until the camera delivers 24-bit frames kFrameWidth wide. Each failure shows a
 * language text, sets the host's terminating flag and returns null.
 */
#include "video/capture_start.h"

#include "draw/image.h"
#include "shell/texts.h"

namespace z9 {

std::string captureSearchText(const SystemConfig& config, const char* environment) {
    if (environment && *environment) return environment;
    if (!config.captureDriver.empty()) return config.captureDriver;
    return kDefaultCameraSearchText;
}

// An empty search text matches the first driver, since find of an empty string returns 0.
int findCaptureDriver(const std::vector<CameraDriver>& drivers, const std::string& searchText) {
    for (std::size_t i = 0; i < drivers.size() && i < 10; ++i)
        if (drivers[i].description.find(searchText) != std::string::npos) return static_cast<int>(i);
    return -1;
}

bool acceptableVideoFormat(const VideoFormat& f) { return f.bitsPerPixel == 24 && f.width == kFrameWidth; }

std::unique_ptr<Camera> connectCaptureDriver(const std::vector<CameraDriver>& drivers, const std::string& searchText,
                                             OperatorHost& host) {
    const int index = findCaptureDriver(drivers, searchText);
    std::unique_ptr<Camera> cam;
    if (index >= 0 && drivers[static_cast<std::size_t>(index)].open) cam = drivers[static_cast<std::size_t>(index)].open();
    if (!cam) {
        host.showMessage(text(6003));
        host.setTerminating();
        return nullptr;
    }
    // The dialog may be offered many times. Once the host is terminating the loop stops and the
    // opened camera is returned as it is.
    while (!host.terminating() && !acceptableVideoFormat(cam->format())) {
        host.showMessage(text(6004));
        if (!cam->showFormatDialog()) {
            host.showMessage(text(6005));
            host.setTerminating();
            return nullptr;
        }
    }
    return cam;
}

}  // namespace z9
