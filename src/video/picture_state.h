#pragma once
// The still-picture page: one still frame shown zoomed and scrolled, a picture crosshair with its
// position readout, the picture overlay, and the companion files of a saved picture (".dat": origin,
// calibration, angle, unit; ".msd": the picture measurements).
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "draw/canvas.h"
#include "draw/image.h"
#include "shell/operator_host.h"
#include "shell/units.h"
#include "video/aid_settings.h"

namespace z9 {

// One picture measurement (88 bytes in the original's memory).
struct PictureMeasurement {
    std::int32_t kind = 0;
    std::int32_t element = 0;
    std::array<double, 4> x{};
    std::array<double, 4> y{};
    double value = 0;
    std::int32_t colour = 0;
    std::int32_t penWidth = 1;
};

inline constexpr std::size_t kMaxPictureMeasurements = 10;
// The zoom menu items X1_4 … X10 and their codes; magnification = code / 4.
inline constexpr std::array<int, 12> kZoomCodes{1, 2, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40};

struct PictureState {
    int zoom = 4;                    // zoom code z
    double crossX = 0, crossY = 0;   // picture crosshair in view pixels
    double originX = 0, originY = 0; // picture pixel of the coordinate zero
    double calX = 10.0, calY = 10.0; // picture calibration, pixels per unit
    double angle = 0;                // radians
    std::string fileName;
    std::vector<PictureMeasurement> measurements;
    int scrollX = 0, scrollY = 0;    // picture pixels hidden left and above

    // View of a picture of the given size at the current zoom.
    struct View {
        int width = 0, height = 0;      // view size in pixels
        bool scrollBarX = false, scrollBarY = false;
        int rangeX = 0, rangeY = 0;     // scroll range in picture pixels
    };
    View view(int pictureWidth, int pictureHeight) const;
    // A zoom item: set z, reset the scroll bars to their middle. False for a code not in the menu.
    bool setZoom(int code, int pictureWidth, int pictureHeight);

    // Picture pixel under a view position.
    void viewToPicture(int mouseX, int mouseY, int& px, int& py) const;
    // Coordinates (units of the calibration) of a picture pixel, turned by −angle.
    void pictureCoordinates(int px, int py, double& u, double& v) const;
    // Status-bar panel 1 for a view position: "%s , %s".
    std::string positionReadout(int mouseX, int mouseY, const DisplayState& display) const;

    // After opening a picture file: zoom X1, calibration 10/10, origin bottom-left, angle 0, no
    // measurements, crosshair at the picture centre.
    void resetForOpenedPicture(int pictureWidth, int pictureHeight);
};

// The companion file names: the picture name with its last three characters replaced.
std::filesystem::path companionPath(const std::filesystem::path& picture, const char* ext3);

// ".dat" text, and reading it back (keys picked by their leading text; the rest skipped). Reading
// sets `display` from "Unit:" and "Decimal:".
std::string pictureDataText(const PictureState& s, const DisplayState& display);
bool readPictureData(const std::string& text, PictureState& s, DisplayState& display);

// ".msd" text and reading (lines beginning with "#BMP" skipped, stops at "#END"; entries beyond
// the tenth are ignored; malformed lines refused with `error` naming the line).
std::string pictureMeasurementText(const PictureState& s);
bool readPictureMeasurements(const std::string& text, std::vector<PictureMeasurement>& out, std::string* error);

// MemoData: the unit header and one line per picture measurement.
std::string memoDataText(const PictureState& s, const DisplayState& display);

// Decoders and encoders the core does not have (JPEG through the window toolkit).
using PictureDecoder = std::function<bool(const std::filesystem::path&, Image24&, std::string*)>;
using PictureEncoder = std::function<bool(const std::filesystem::path&, const Image24&, int quality, std::string*)>;

// miOpenPictClick after the file was chosen: loads the picture (BMP, or through `decoder`), resets
// the state, reads the companion files (text 6006 when there is no ".dat"). Pictures that cannot be
// read or are not 704 × 480 are refused with a message; the previous picture then stays.
bool openPicture(const std::filesystem::path& file, Image24& picture, PictureState& s, DisplayState& display,
                 OperatorHost& host, const PictureDecoder& decoder = {});

// miSavePictClick after the file was chosen: writes `picture`, the whole 704 × 480 still picture
// (not the view at its zoom, which would not open again), and the companion files with the picture's
// own calibration; the measurements are in the ".msd" companion and drawn again on opening. `jpeg`
// saves with quality 75 through `encoder`.
bool savePicture(const std::filesystem::path& file, const Image24& picture, bool jpeg, PictureState& s,
                 const DisplayState& display, OperatorHost& host, const PictureEncoder& encoder = {});

// The question of miSavePictClick.
inline constexpr const char* kSavePictureQuestion = "To save as a BMP file ?\n\n(Choose No to save as a jpg file.)";

// The picture overlay on the view (PaintBoxBMP): the view picture, the cross through the picture
// crosshair, the aid with the picture's aspect ratio and readouts in panels 4, 5 and 1.
void drawPictureOverlay(Canvas& canvas, const Image24& picture, const PictureState& s, AidSettings& aid,
                        const DisplayState& display, OperatorHost* host);

// The part of the picture the view shows, unscaled (the canvas scales it by z / 4).
Image24 visiblePart(const Image24& picture, const PictureState& s);

}  // namespace z9

namespace z9 {

class FrameGrabber;
struct CcdCalibration;

// ButtonStartClick ("取圖量測") in the core: grabs the whole frame into the picture and the gray
// image, copies the camera calibration into the picture calibration (at least 5 pixels per
// millimetre), zoom X1 and the crosshair in the picture centre, and derives the gray thresholds
// (the grabber's afterGrab hook) unconditionally. The window then shows the picture page.
bool startPictureFromGrab(FrameGrabber& grabber, PictureState& s, const CcdCalibration& cal, OperatorHost& host);

}  // namespace z9
