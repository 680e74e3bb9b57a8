/*
 * Holds the state of the still-picture page and its files. view and setZoom derive the view size
 * and scroll ranges from the zoom code, where magnification is code / 4. viewToPicture and
 * pictureCoordinates turn a view pixel into calibrated, rotated coordinates for the readouts.
 * openPicture and savePicture move the picture and its ".dat" and ".msd" companions through the
 * text writers and parsers here. drawPictureOverlay paints the visible part and the aid from the
 * same state, and startPictureFromGrab fills that state from a live grab.
 */
#include "video/picture_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "geometry/plane_geometry.h"
#include "shell/atomic_file.h"
#include "shell/c_numbers.h"
#include "shell/texts.h"
#include "video/bmp.h"

namespace z9 {

namespace {

// A scaled picture at least this wide or high gets the fixed scrolled size below and a scroll bar.
constexpr int kViewMaxW = 680, kViewMaxH = 590;
constexpr int kScrolledW = 660, kScrolledH = 570;

std::string fmt(const char* f, double v) {
    char b[64];
    const CNumbers cNumbers;
    // snprintf cuts output longer than 63 characters to fit the buffer.
    std::snprintf(b, sizeof b, f, v);
    return b;
}

std::string lowerExt(const std::filesystem::path& p) {
    std::string e = p.extension().string();
    for (auto& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

}  // namespace

// Example for 704 × 480 at zoom 8: sw 1408 ≥ 680 gives width 660 and rangeX 704 − 330 = 374; sh
// 960 gives height 570 and rangeY 480 − 285 = 195. Even at zoom 4, sw 704 ≥ 680, so the view
// scrolls horizontally with rangeX 44.
PictureState::View PictureState::view(int w, int h) const {
    View v;
    const int sw = w * zoom / 4, sh = h * zoom / 4;
    if (sw >= kViewMaxW) {
        v.width = kScrolledW;
        v.scrollBarX = true;
        v.rangeX = std::max(0, w - kScrolledW * 4 / zoom);
    } else {
        v.width = sw;
    }
    if (sh >= kViewMaxH) {
        v.height = kScrolledH;
        v.scrollBarY = true;
        v.rangeY = std::max(0, h - kScrolledH * 4 / zoom);
    } else {
        v.height = sh;
    }
    return v;
}

bool PictureState::setZoom(int code, int w, int h) {
    // A code outside kZoomCodes is refused before anything changes, which also keeps zoom nonzero
    // for the divisions elsewhere.
    if (std::find(kZoomCodes.begin(), kZoomCodes.end(), code) == kZoomCodes.end()) return false;
    zoom = code;
    const View v = view(w, h);
    // With the zoom 8 example, scrolling starts at 187 and 97, half of each range with integer
    // division.
    scrollX = v.scrollBarX ? v.rangeX / 2 : 0;
    scrollY = v.scrollBarY ? v.rangeY / 2 : 0;
    return true;
}

void PictureState::viewToPicture(int mx, int my, int& px, int& py) const {
    // Integer division truncates: at zoom 12 (×3), view x 10 maps to 40 / 12 = 3, plus scrollX.
    px = mx * 4 / zoom + scrollX;
    py = my * 4 / zoom + scrollY;
}

void PictureState::pictureCoordinates(int px, int py, double& u, double& v) const {
    // The y axis is flipped: rows grow downward, while coordinates grow upward from originY. A
    // zero calibration yields 0 instead of a division.
    const double du = calX != 0 ? (px - originX) / calX : 0.0;
    const double dv = calY != 0 ? (originY - py) / calY : 0.0;
    // Rotation by −angle. Example: angle π/2, du 1, dv 0 gives u ≈ 0, v ≈ −1.
    const double c = std::cos(-angle), s = std::sin(-angle);
    u = du * c - dv * s;
    v = du * s + dv * c;
}

std::string PictureState::positionReadout(int mx, int my, const DisplayState& display) const {
    int px = 0, py = 0;
    viewToPicture(mx, my, px, py);
    double u = 0, v = 0;
    pictureCoordinates(px, py, u, v);
    // Picture units are millimetres when the calibration is in pixels per millimetre.
    return display.toDisplay(u * 1000.0) + " , " + display.toDisplay(v * 1000.0);
}

// An origin at (0, h) is the bottom-left corner, so with the flipped y axis the coordinates grow
// right and up.
void PictureState::resetForOpenedPicture(int w, int h) {
    zoom = 4;
    scrollX = scrollY = 0;
    calX = calY = 10.0;
    originX = 0;
    originY = h;
    angle = 0;
    measurements.clear();
    crossX = w / 2.0;
    crossY = h / 2.0;
}

std::filesystem::path companionPath(const std::filesystem::path& picture, const char* ext3) {
    std::string s = picture.string();
    // Names shorter than three characters are kept whole, with ext3 appended; "p.bmp" becomes
    // "p.dat".
    if (s.size() >= 3) s.resize(s.size() - 3);
    return s + ext3;
}

std::string pictureDataText(const PictureState& s, const DisplayState& display) {
    std::string t = "#BMP DATA\n";
    t += fmt("OriginX: %f\n", s.originX);
    t += fmt("OriginY: %f\n", s.originY);
    // The calibration is written scaled by zoom / 4; calX 10 at zoom 8 would be written as 20.
    // savePicture passes a copy at zoom 4, so the file holds the unzoomed value.
    t += fmt("BitmapCalibrationX: %f\n", s.calX * s.zoom / 4.0);
    t += fmt("BitmapCalibrationY: %f\n", s.calY * s.zoom / 4.0);
    t += fmt("HorizontalAngle: %f\n", s.angle);
    t += fmt("Unit: %f\n", display.unitFactor);
    t += "Decimal: " + std::to_string(display.decimals) + "\n";
    // Only the count is written here; the entries themselves go to the ".msd" file.
    t += "TotalMD: " + std::to_string(s.measurements.size()) + "\n";
    t += "#END\n";
    return t;
}

bool readPictureData(const std::string& text, PictureState& s, DisplayState& display) {
    std::istringstream in(text);
    std::string line;
    bool any = false;
    while (std::getline(in, line)) {
        // Lines after "#END" are ignored.
        if (line.rfind("#END", 0) == 0) break;
        std::istringstream ls(line);
        std::string key, rest;
        ls >> key;
        std::getline(ls, rest);
        double v = 0;
        // The key is the first word, and the rest of the line must be a number. Lines like "#BMP
        // DATA" fail here before any key is compared.
        if (!parseNumber(rest, v)) continue;
        if (key == "OriginX:") s.originX = v;
        else if (key == "OriginY:") s.originY = v;
        else if (key == "BitmapCalibrationX:") s.calX = v;
        else if (key == "BitmapCalibrationY:") s.calY = v;
        else if (key == "HorizontalAngle:") s.angle = v;
        else if (key == "Unit:") {
            // A non-positive unit, or decimals outside 0–7, is dropped but still sets `any`, since
            // only unknown keys reach the continue.
            if (v > 0) display.unitFactor = v;
        } else if (key == "Decimal:") {
            if (v >= 0 && v <= 7) display.decimals = static_cast<int>(v);
        } else continue;
        any = true;
    }
    // A zero calibration would divide by zero in every readout.
    if (!(s.calX > 0)) s.calX = 10.0;
    if (!(s.calY > 0)) s.calY = 10.0;
    return any;
}

std::string pictureMeasurementText(const PictureState& s) {
    std::string t = "#BMP File Measurement Data (VORTANE ZETA900 System)\n";
    char b[512];
    int n = 1;
    for (const auto& m : s.measurements) {
        // Each line has 14 comma-separated fields: a 1-based index, kind, element, four x/y pairs,
        // value, colour and pen width. That is the count readPictureMeasurements demands.
        std::snprintf(b, sizeof b, "%d,%d,%d,%.6lf,%.6lf,%.6lf,%.6lf,%.6lf,%.6lf,%.6lf,%.6lf,%.6lf,%ld,%d\n", n++, m.kind,
                      m.element, m.x[0], m.y[0], m.x[1], m.y[1], m.x[2], m.y[2], m.x[3], m.y[3], m.value,
                      static_cast<long>(m.colour), m.penWidth);
        t += b;
    }
    t += "#END\n";
    return t;
}

namespace {
// A whole-number field of a measurement line; values beyond the 32-bit range (or not a number)
// would make the conversion undefined, so they are cut to the range.
std::int32_t wholeField(double v) {
    // NaN is the only value unequal to itself, so it maps to 0.
    if (!(v == v)) return 0;
    if (v <= -2147483648.0) return INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return static_cast<std::int32_t>(v);
}
}  // namespace

bool readPictureMeasurements(const std::string& text, std::vector<PictureMeasurement>& out, std::string* error) {
    std::istringstream in(text);
    std::string line;
    std::vector<PictureMeasurement> list;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Dropping a trailing carriage return lets files with CRLF line endings parse.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines and "#BMP" header lines are skipped before the "#END" check.
        if (line.rfind("#BMP", 0) == 0 || line.empty()) continue;
        if (line.rfind("#END", 0) == 0) break;
        std::vector<std::string> f;
        std::stringstream ls(line);
        std::string cell;
        while (std::getline(ls, cell, ',')) f.push_back(cell);
        std::array<double, 14> v{};
        // The first field, the running index, must parse but is not stored.
        bool ok = f.size() == 14;
        for (std::size_t k = 0; ok && k < 14; ++k) ok = parseNumber(f[k], v[k]);
        // One malformed line refuses the whole file. `out` is untouched, because list is moved
        // into it only at the end.
        if (!ok) {
            if (error) *error = "line " + std::to_string(lineNo) + ": expected 14 comma-separated numbers";
            return false;
        }
        // Lines past the limit are still checked above, so a malformed eleventh line still fails
        // the read.
        if (list.size() >= kMaxPictureMeasurements) continue;  // the list holds ten entries
        PictureMeasurement m;
        m.kind = wholeField(v[1]);
        m.element = wholeField(v[2]);
        for (int k = 0; k < 4; ++k) {
            m.x[static_cast<std::size_t>(k)] = v[static_cast<std::size_t>(3 + 2 * k)];
            m.y[static_cast<std::size_t>(k)] = v[static_cast<std::size_t>(4 + 2 * k)];
        }
        m.value = v[11];
        m.colour = wholeField(v[12]);
        m.penWidth = wholeField(v[13]);
        list.push_back(m);
    }
    out = std::move(list);
    return true;
}

// Measurements are numbered from 1, and values are formatted with the display's decimals.
std::string memoDataText(const PictureState& s, const DisplayState& display) {
    std::string t = display.unitHeader() + "\n";
    int n = 1;
    for (const auto& m : s.measurements)
        t += std::to_string(n++) + ": kind " + std::to_string(m.kind) + ", element " + std::to_string(m.element) +
             ", value " + formatValue(display.decimals, m.value) + "\n";
    return t;
}

bool openPicture(const std::filesystem::path& file, Image24& picture, PictureState& s, DisplayState& display,
                 OperatorHost& host, const PictureDecoder& decoder) {
    // The file is decoded into a local image, so `picture` and `s` keep their old contents when it
    // is refused.
    Image24 img;
    std::string err;
    const std::string ext = lowerExt(file);
    bool ok = false;
    if (ext == ".bmp") ok = readBmp(file, img, &err);
    else if ((ext == ".jpg" || ext == ".jpeg") && decoder) ok = decoder(file, img, &err);
    else err = "only BMP and JPEG pictures can be opened";
    if (!ok) {
        host.showMessage("Can't open this file.\n" + file.string() + ": " + err);
        return false;
    }
    if (img.width != kFrameWidth || img.height != kFrameHeight) {
        host.showMessage("Can't open this file.\n" + file.string() + ": the picture is " + std::to_string(img.width) + " × " +
                         std::to_string(img.height) + " pixels, not 704 × 480.");
        return false;
    }
    picture = std::move(img);
    // Resetting before reading the companions means a missing ".dat" leaves these defaults in
    // place.
    s.resetForOpenedPicture(picture.width, picture.height);
    s.fileName = file.string();
    std::string text;
    const auto dat = companionPath(file, "dat");
    // The companions are read with a limit of 1 << 20 bytes. Text 6006 is shown when the ".dat" is
    // missing or cannot be read.
    if (std::filesystem::exists(dat) && readFileLimited(dat, text, 1 << 20, &err)) {
        readPictureData(text, s, display);
    } else {
        host.showMessage(z9::text(6006));
    }
    const auto msd = companionPath(file, "msd");
    if (std::filesystem::exists(msd) && readFileLimited(msd, text, 1 << 20, &err)) {
        std::vector<PictureMeasurement> list;
        // A rejected ".msd" leaves the list empty from the reset and shows the parser's line
        // error.
        if (readPictureMeasurements(text, list, &err)) s.measurements = std::move(list);
        else host.showMessage(msd.string() + ": " + err);
    }
    return true;
}

bool savePicture(const std::filesystem::path& file, const Image24& picture, bool jpeg, PictureState& s,
                 const DisplayState& display, OperatorHost& host, const PictureEncoder& encoder) {
    std::string err;
    bool ok = false;
    // The picture is written first; if that fails, no companion is written and fileName stays
    // unchanged.
    if (jpeg) {
        if (encoder) ok = encoder(file, picture, 75, &err);
        else err = "JPEG saving is not available";
    } else {
        ok = writeBmp24(file, picture, &err);
    }
    if (!ok) {
        host.showMessage("Can't save this file.\n" + file.string() + ": " + err);
        return false;
    }
    s.fileName = file.string();
    // The picture is written whole, so its calibration is the one of the unzoomed picture.
    PictureState whole = s;
    // At zoom 4, pictureDataText's calX × zoom / 4 equals calX.
    whole.zoom = 4;
    if (!writeFileAtomic(companionPath(file, "dat"), pictureDataText(whole, display), &err)) {
        host.showMessage("Can't open BMP data file.");
        return false;
    }
    // Measurements do not depend on zoom, so s itself is used. A failure here leaves the picture
    // and ".dat" already written.
    if (!writeFileAtomic(companionPath(file, "msd"), pictureMeasurementText(s), &err)) {
        host.showMessage("Can't open Measurement data file.");
        return false;
    }
    return true;
}

Image24 visiblePart(const Image24& picture, const PictureState& s) {
    const auto v = s.view(picture.width, picture.height);
    // This is the view size in picture pixels, rounded up, limited to what lies right of the
    // scroll. At zoom 28, 660 view pixels give (2640 + 27) / 28 = 95.
    const int w = std::min(picture.width - s.scrollX, (v.width * 4 + s.zoom - 1) / s.zoom);
    const int h = std::min(picture.height - s.scrollY, (v.height * 4 + s.zoom - 1) / s.zoom);
    // An unscrolled picture that fits whole is returned as it is, without copying rows.
    if (s.scrollX == 0 && s.scrollY == 0 && w == picture.width && h == picture.height) return picture;
    Image24 out(std::max(w, 0), std::max(h, 0));
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.row(y), picture.row(y + s.scrollY) + 3 * static_cast<std::size_t>(s.scrollX), static_cast<std::size_t>(out.width) * 3);
    return out;
}

void drawPictureOverlay(Canvas& c, const Image24& picture, const PictureState& s, AidSettings& aid,
                        const DisplayState& display, OperatorHost* host) {
    const double f = s.crossX, g = s.crossY;
    // With the crosshair outside 680 × 590, nothing is drawn, not even the picture.
    if (f < 0 || f > kViewMaxW || g < 0 || g > kViewMaxH) return;
    const auto v = s.view(picture.width, picture.height);
    const Image24 part = visiblePart(picture, s);
    c.image(0, 0, part.width * s.zoom / 4.0, part.height * s.zoom / 4.0, part);
    // clampSizes may change aid, so the sizes read below are the clamped ones; that is why aid is
    // not const.
    aid.clampSizes();
    c.setBrush(Brush{{}, false});
    // The width is fixed at 1 pixel here; only the Dashed line type changes the style.
    c.setPen(Pen{aid.penColour, 1, aid.lineType == LineType::Dashed ? PenStyle::Dash : PenStyle::Solid});
    c.line(f, 0, f, kViewMaxH);
    c.line(0, g, kViewMaxW, g);
    const double rot = aid.rotation();
    // q stretches horizontal extents by calX / calY to keep real proportions. With calX 12 and
    // calY 10, a circle of r 50 is drawn 60 pixels wide on each side.
    const double q = s.calY != 0 ? s.calX / s.calY : 1.0;
    const double zf = s.zoom / 4.0;
    const double m = (s.calX + s.calY) / 2;
    const int fi = static_cast<int>(std::lround(f)), gi = static_cast<int>(std::lround(g));
    // Offsets are taken from the rounded crosshair and passed through RotationPointRatio around
    // (fi, gi) only when rot is nonzero.
    auto turned = [&](int dx, int dy) {
        int x = fi + dx, y = gi + dy;
        if (rot != 0.0) RotationPointRatio(x, y, fi, gi, rot, 1.0, 1.0);
        return PointF{static_cast<double>(x), static_cast<double>(y)};
    };
    std::string p4, p5;
    switch (aid.shape) {
    case AidShape::Circle:
    case AidShape::Arc: {
        const double r = aid.shape == AidShape::Circle ? aid.circleR : aid.arcR;
        c.ellipse(f - r * q, g - r, f + r * q, g + r);
        if (m != 0) {
            // The radius in view pixels is divided by the mean calibration and the magnification.
            // r 100, calibrations 10 and zoom 8 give r = 5 and D = 10.
            p4 = "r = " + formatValue(display.decimals, r / (m * zf));
            p5 = "D = " + formatValue(display.decimals, 2 * r / (m * zf));
        }
        break;
    }
    case AidShape::Square: {
        const int h = aid.squareH;
        std::array<PointF, 4> p{turned(-h, -h), turned(h, -h), turned(h, h), turned(-h, h)};
        // The square is stretched by q after turning and rounded to whole pixels; the rectangle
        // below is not stretched.
        for (auto& pt : p) pt.x = f + std::round((pt.x - f) * q);
        c.polygon(p);
        // Both square readouts use calY, so L and W are equal. Prefixes are added only when a
        // value was produced.
        if (s.calY != 0) p4 = p5 = formatValue(display.decimals, 2.0 * h / (s.calY * zf));
        if (!p4.empty()) {
            p4 = "L = " + p4;
            p5 = "W = " + p5;
        }
        break;
    }
    case AidShape::Rectangle: {
        const int a = aid.rectHalfWidth(), b = aid.rectHalfHeight();
        const std::array<PointF, 4> p{turned(-a, -b), turned(a, -b), turned(a, b), turned(-a, b)};
        c.polygon(p);
        if (s.calX != 0 && s.calY != 0) {
            // L uses calX and W uses calY, each divided by the magnification.
            p4 = "L = " + formatValue(display.decimals, 2.0 * a / (s.calX * zf));
            p5 = "W = " + formatValue(display.decimals, 2.0 * b / (s.calY * zf));
        }
        break;
    }
    }
    // This draws ±24-pixel arms plus nine 24-pixel ticks on each side, every 28 pixels starting 2
    // pixels out, alternating one pixel either side of the axis. For k = 1, the lower tick spans
    // gi + 30 to gi + 54.
    if (aid.lineType == LineType::TickCross) {
        auto seg = [&](int x1, int y1, int x2, int y2) {
            // seg takes absolute points; turning them back into offsets lets turned rotate them
            // about the crosshair.
            const PointF a = turned(x1 - fi, y1 - gi), b = turned(x2 - fi, y2 - gi);
            c.line(a.x, a.y, b.x, b.y);
        };
        seg(fi, gi - 24, fi, gi + 24);
        seg(fi - 24, gi, fi + 24, gi);
        for (int k = 1; k <= 9; ++k) {
            const bool even = k % 2 == 0;
            seg(even ? fi - 1 : fi + 1, gi + 28 * k + 2, even ? fi - 1 : fi + 1, gi + 28 * k + 26);
            seg(even ? fi + 1 : fi - 1, gi - 28 * k - 2, even ? fi + 1 : fi - 1, gi - 28 * k - 26);
            seg(fi - 28 * k - 2, even ? gi - 1 : gi + 1, fi - 28 * k - 26, even ? gi - 1 : gi + 1);
            seg(fi + 28 * k + 2, even ? gi + 1 : gi - 1, fi + 28 * k + 26, even ? gi + 1 : gi - 1);
        }
    } else if (rot != 0.0) {
        // An unrotated view already has the full cross drawn above, so this ±280-pixel turned
        // cross is added only when rot is nonzero.
        const PointF a = turned(-280, 0), b = turned(280, 0), cc = turned(0, -280), d = turned(0, 280);
        c.line(a.x, a.y, b.x, b.y);
        c.line(cc.x, cc.y, d.x, d.y);
    }
    if (host) {
        if (!p4.empty()) host->setStatusPanel(4, p4);
        if (!p5.empty()) host->setStatusPanel(5, p5);
        // The crosshair is passed as a view position, so panel 1 shows its calibrated coordinates.
        host->setStatusPanel(1, s.positionReadout(fi, gi, display));
    }
    (void)v;
}

}  // namespace z9

#include "video/frame_grab.h"

namespace z9 {

bool startPictureFromGrab(FrameGrabber& grabber, PictureState& s, const CcdCalibration& cal, OperatorHost& host) {
    // The calibration is floored at 5 and handed to the grabber before the grab.
    s.calX = std::max(cal.calX, 5.0);
    s.calY = std::max(cal.calY, 5.0);
    grabber.pictureCalX = s.calX;
    grabber.pictureCalY = s.calY;
    // ok is only returned at the end, so on a failed grab the gray image, state and hook are still
    // set up from the frame.
    const bool ok = grabber.grabIntoFrame(host);
    try {
        grayOfRegion(grabber.frame, 0, 0, kFrameHeight, kFrameWidth, grabber.gray);
    } catch (const std::bad_alloc&) {
        // On this path only the calibration has changed; zoom, origin and crosshair keep their old
        // values.
        host.showMessage("There is no enought memory. Please close some application and run it again.");
        return false;
    }
    // setZoom centres the scroll rather than zeroing it: for a 704-wide frame, rangeX 44 gives
    // scrollX 22.
    s.setZoom(4, grabber.frame.width, grabber.frame.height);
    s.originX = 0;
    s.originY = grabber.frame.height;
    s.angle = 0;
    s.crossX = grabber.frame.width / 2.0;
    s.crossY = grabber.frame.height / 2.0;
    // The hook runs on the gray image whether or not the grab succeeded.
    if (grabber.afterGrab) grabber.afterGrab(grabber.gray);
    return ok;
}

}  // namespace z9
