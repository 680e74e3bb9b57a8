/*
 * Wraps capture devices opened through libv4l2 as Camera objects. listV4l2Drivers probes
 * /dev/video0–9 and names each slot by its card name when the device can capture. Only those slots
 * get an open function, which builds a V4l2Camera. The camera asks for BGR24 at the fixed frame
 * size when it is built and again from showFormatDialog. grab reads one frame with a plain read
 * and nearest-neighbour scales it into a bottom-up buffer of the frame size, and the picture
 * controls map onto the standard V4L2 integer controls.
 */
#include "video/v4l2_camera.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "draw/image.h"

#if defined(Z9_HAVE_V4L2)
#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace z9 {

#if defined(Z9_HAVE_V4L2)
namespace {

// Repeats the ioctl while it fails with EINTR, so a signal arriving during the call is not taken
// as a device error; any other result is returned as is.
int xioctl(int fd, unsigned long request, void* arg) {
    int r;
    do r = v4l2_ioctl(fd, request, arg);
    while (r == -1 && errno == EINTR);
    return r;
}

class V4l2Camera : public Camera {
public:
    V4l2Camera(int fd, std::string card) : fd_(fd), card_(std::move(card)) { negotiate(); }
    ~V4l2Camera() override {
        if (fd_ >= 0) v4l2_close(fd_);
    }
    std::string description() const override { return card_; }
    // Whatever the device gives is scaled to the frame size and converted to 24 bits.
    VideoFormat format() const override {
        // A failed negotiation leaves width and height at zero, so the format then reports zero
        // depth and callers can tell no picture is available.
        if (width_ <= 0 || height_ <= 0) return {width_, height_, 0};
        return {kFrameWidth, kFrameHeight, 24};
    }
    bool showFormatDialog() override { return negotiate(); }
    bool grab(std::vector<std::uint8_t>& bottomUp) override {
        if (width_ <= 0 || height_ <= 0) return false;
        raw_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
        // Several reads may be needed while a stream starts; a few tries at most.
        ssize_t got = -1;
        // Stops at the first read that returns bytes, or after five tries; a short read counts as
        // failure below, since the raw buffer must hold a whole frame.
        for (int tries = 0; tries < 5 && got <= 0; ++tries) got = v4l2_read(fd_, raw_.data(), raw_.size());
        if (got < static_cast<ssize_t>(raw_.size())) return false;
        bottomUp.resize(static_cast<std::size_t>(kFrameWidth) * kFrameHeight * 3);
        for (int r = 0; r < kFrameHeight; ++r) {
            // Picks the nearest source row by integer scaling: with a source height of 240 and a
            // frame height of 480, output row 5 takes source row 5*240/480 = 2. The min keeps the
            // index inside the source, and rows are written from the bottom so the first source
            // row ends in the last buffer row.
            const int sy = std::min(height_ - 1, r * height_ / kFrameHeight);
            std::uint8_t* dst = bottomUp.data() + static_cast<std::size_t>(kFrameHeight - 1 - r) * kFrameWidth * 3;
            const std::uint8_t* srcRow = raw_.data() + static_cast<std::size_t>(sy) * static_cast<std::size_t>(width_) * 3;
            // An equal width needs no column scaling, so the whole row is copied in one go.
            if (width_ == kFrameWidth) {
                std::memcpy(dst, srcRow, static_cast<std::size_t>(kFrameWidth) * 3);
            } else {
                for (int c = 0; c < kFrameWidth; ++c) {
                    const int sx = std::min(width_ - 1, c * width_ / kFrameWidth);
                    std::memcpy(dst + 3 * c, srcRow + 3 * sx, 3);
                }
            }
        }
        return true;
    }

    // Brightness, contrast, saturation, hue and gain, as far as the device has them (and has them
    // enabled).
    std::vector<PictureControlRange> pictureControls() override {
        std::vector<PictureControlRange> out;
        for (PictureControl c : {PictureControl::Brightness, PictureControl::Contrast, PictureControl::Saturation,
                                 PictureControl::Hue, PictureControl::Gain}) {
            v4l2_queryctrl q{};
            q.id = controlId(c);
            // Controls the device lacks, has disabled, or that are not plain integers are left out
            // of the list.
            if (xioctl(fd_, VIDIOC_QUERYCTRL, &q) != 0 || (q.flags & V4L2_CTRL_FLAG_DISABLED) ||
                q.type != V4L2_CTRL_TYPE_INTEGER)
                continue;
            v4l2_control now{};
            now.id = q.id;
            // If the current value can't be read, the control's default is reported as its value.
            const int value = xioctl(fd_, VIDIOC_G_CTRL, &now) == 0 ? now.value : q.default_value;
            // A step of 0 from the driver is raised to 1 so callers can walk the range.
            out.push_back({c, q.minimum, q.maximum, std::max(q.step, 1), q.default_value, value});
        }
        return out;
    }
    bool setPictureControl(PictureControl c, int value) override {
        v4l2_control set{};
        set.id = controlId(c);
        set.value = value;
        return xioctl(fd_, VIDIOC_S_CTRL, &set) == 0;
    }

private:
    static std::uint32_t controlId(PictureControl c) {
        switch (c) {
        case PictureControl::Brightness: return V4L2_CID_BRIGHTNESS;
        case PictureControl::Contrast: return V4L2_CID_CONTRAST;
        case PictureControl::Saturation: return V4L2_CID_SATURATION;
        case PictureControl::Hue: return V4L2_CID_HUE;
        case PictureControl::Gain: return V4L2_CID_GAIN;
        }
        // Reached only for a value outside the listed enumerators, which then acts on brightness.
        return V4L2_CID_BRIGHTNESS;
    }
    bool negotiate() {
        v4l2_format fmt{};
        fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        fmt.fmt.pix.width = kFrameWidth;
        fmt.fmt.pix.height = kFrameHeight;
        fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
        fmt.fmt.pix.field = V4L2_FIELD_ANY;
        // The driver may change the requested size and format. Any format other than BGR24 is
        // refused, while another size is kept and scaled in grab.
        if (xioctl(fd_, VIDIOC_S_FMT, &fmt) != 0 || fmt.fmt.pix.pixelformat != V4L2_PIX_FMT_BGR24) {
            width_ = height_ = 0;
            return false;
        }
        width_ = static_cast<int>(fmt.fmt.pix.width);
        height_ = static_cast<int>(fmt.fmt.pix.height);
        // A bytesperline of 0 is taken as unpadded rows.
        if (fmt.fmt.pix.bytesperline != 0 && fmt.fmt.pix.bytesperline != fmt.fmt.pix.width * 3) {
            width_ = height_ = 0;  // padded rows are not handled by the plain read
            return false;
        }
        return width_ > 0 && height_ > 0;
    }
    int fd_;
    std::string card_;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> raw_;
};

std::string cardName(const std::string& dev) {
    // Opened without libv4l2 and non-blocking, only to read the capabilities; a device that can't
    // be opened yields an empty name and so an empty slot.
    const int fd = ::open(dev.c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0) return {};
    v4l2_capability cap{};
    std::string name;
    if (::ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0) {
        // When the device reports its own capabilities, those are used rather than the
        // capabilities of the whole physical device.
        const std::uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
        // Only capture devices get a name; strnlen bounds the copy because the card field need not
        // end in a null.
        if (caps & V4L2_CAP_VIDEO_CAPTURE)
            name.assign(reinterpret_cast<const char*>(cap.card), strnlen(reinterpret_cast<const char*>(cap.card), sizeof cap.card));
    }
    ::close(fd);
    return name;
}

}  // namespace

std::vector<CameraDriver> listV4l2Drivers() {
    std::vector<CameraDriver> out;
    // Empty slots are pushed too, so the index of a driver is always its video device number.
    for (int i = 0; i < 10; ++i) {
        const std::string dev = "/dev/video" + std::to_string(i);
        CameraDriver d;
        d.description = cardName(dev);
        if (!d.description.empty()) {
            const std::string card = d.description;
            // The path and card name are copied into the closure. The device is opened only when
            // the closure runs, through libv4l2 so that its format conversion applies.
            d.open = [dev, card]() -> std::unique_ptr<Camera> {
                const int fd = v4l2_open(dev.c_str(), O_RDWR);
                if (fd < 0) return nullptr;
                return std::make_unique<V4l2Camera>(fd, card);
            };
        }
        out.push_back(std::move(d));
    }
    return out;
}

#else

// Without V4L2 the list still holds ten default slots, like the empty slots of the V4L2 build.
std::vector<CameraDriver> listV4l2Drivers() { return std::vector<CameraDriver>(10); }

#endif

}  // namespace z9
