#pragma once
// Real capture devices through libv4l2: /dev/video0 … /dev/video9 are the drivers 0–9, their card
// name is the driver description. libv4l2 converts whatever the device delivers into BGR24; frames
// of another size are scaled to 704 × 480.
#include <vector>

#include "video/camera.h"

namespace z9 {

// The ten driver slots (/dev/video0–9); slots without a device have an empty description.
std::vector<CameraDriver> listV4l2Drivers();

}  // namespace z9
