#pragma once
// The frame grab: one synchronous frame from the camera into the frame bitmap (rows flipped to
// top-down) and the gray image, gray = (2·R + 4·G + B) / 7, plus the redraw entry point with its
// re-entry mark.
#include <cstdint>
#include <functional>
#include <vector>

#include "shell/ccd_calibration.h"
#include "draw/image.h"
#include "shell/operator_host.h"
#include "video/camera.h"

namespace z9 {

// Copies a driver frame (rows bottom-up, 704 × 480 × 3 bytes) into the bitmap: driver row 479 − r
// becomes bitmap row r. The frame callback of the capture driver.
void copyDriverFrame(const std::vector<std::uint8_t>& bottomUp, Image24& bitmap);

// Gray of the region (first column, first row, height, width) of the bitmap into `gray`, which is
// resized to height × width and reused when the size is unchanged. Parts of the region outside the
// bitmap stay 0.
void grayOfRegion(const Image24& bitmap, int firstColumn, int firstRow, int height, int width, GrayImage& gray);

inline std::uint8_t grayOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<std::uint8_t>((2 * r + 4 * g + b) / 7);
}

// The capture state owned by the main window: the camera, the frame bitmap and gray image of the
// last grab and the picture calibration the still-picture tools use.
class FrameGrabber {
public:
    Camera* camera = nullptr;
    Image24 frame{kFrameWidth, kFrameHeight};  // the frame bitmap
    GrayImage gray;                            // the gray image of the last grab
    double pictureCalX = 10.0, pictureCalY = 10.0;  // picture calibration (pixels per unit)

    // Called after the gray image is made: derives the gray thresholds when automatic levels are on
    // (the measurement side installs it).
    std::function<void(const GrayImage&)> afterGrab;
    // The redraw entry point called at the end of every grab.
    std::function<void()> refreshView;

    // GrabFrame(first column, first row, height, width): the frame into the bitmap and the region
    // into the gray image. A failed grab shows "Can't grab Frame." and goes on with an empty
    // bitmap. Returns false when the grab failed.
    bool grabFrame(int firstColumn, int firstRow, int height, int width, const CcdCalibration& cal, OperatorHost& host);
    // Only steps 1, 3 and the gray image: the grab of the still-picture button, without the
    // calibration copy, threshold hook and redraw.
    bool grabIntoFrame(OperatorHost& host);

private:
    std::vector<std::uint8_t> driverBuffer_;
};

// RefreshView: the one redraw entry point. On the picture page it redraws the picture overlay; on
// the video page it marks a refresh as running, lets pending events run and draws the overlay; a
// call that arrives while a refresh is running does nothing.
class ViewRefresher {
public:
    enum class Page { Video, Picture, Other };
    std::function<Page()> activePage;
    std::function<void()> overlayOn;           // switch the live overlay on
    std::function<void()> drawVideoOverlay;    // multiple frames or the normal overlay
    std::function<void()> drawPictureOverlay;  // picture overlay at the stored picture crosshair

    void refreshView(OperatorHost& host);
    bool running() const { return running_; }

private:
    bool running_ = false;
};

}  // namespace z9
