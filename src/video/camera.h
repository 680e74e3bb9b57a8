#pragma once
// A video camera as the capture service sees it: a driver with a description, a video format and a
// synchronous grab that delivers the frame the way the original capture driver did, rows bottom-up.
// Backends: V4L2 devices (v4l2_camera.h), the simulated camera (sim/sim_camera.h) and a folder of
// picture files (picture_camera.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace z9 {

struct VideoFormat {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};

// A picture control of the capture device (brightness, contrast, ...), in the device's own range.
enum class PictureControl { Brightness, Contrast, Saturation, Hue, Gain };
struct PictureControlRange {
    PictureControl control = PictureControl::Brightness;
    int minimum = 0, maximum = 255, step = 1, defaultValue = 128, value = 128;
};

class Camera {
public:
    virtual ~Camera() = default;

    // The driver description (a device's card name) used to choose the camera.
    virtual std::string description() const = 0;
    virtual VideoFormat format() const = 0;
    // The driver's video format dialog: asks the device for 704 × 480 at 24 bits. False when the
    // camera has no such dialog (the frame size cannot be changed).
    virtual bool showFormatDialog() { return false; }
    // The driver's video source dialog (brightness, colour). False when there is none.
    virtual bool showSourceDialog() { return false; }
    // The picture controls the device offers, with their current values; none when it offers none.
    virtual std::vector<PictureControlRange> pictureControls() { return {}; }
    // Sets one control (clamped to its range by the device); false when the device refused it.
    virtual bool setPictureControl(PictureControl /*control*/, int /*value*/) { return false; }
    // Grabs one frame without stopping the live picture: width × height pixels of 3 bytes B, G, R,
    // rows without padding, the FIRST row of `bottomUp` being the BOTTOM row of the picture.
    // False when no frame could be had.
    virtual bool grab(std::vector<std::uint8_t>& bottomUp) = 0;
    // Frames per second the live picture runs at.
    virtual double frameRate() const { return 25.0; }
};

// One entry of the driver list: index 0–9 and the description, opened on demand.
struct CameraDriver {
    std::string description;
    std::function<std::unique_ptr<Camera>()> open;
};

}  // namespace z9
