#pragma once
// The frame picture readers belong to the camera code (video/frame_file.h); the detections reach
// them under these names too.
#include "video/frame_file.h"

namespace z9::measure {

using z9::decodePng;
using z9::readCameraFrame;
using z9::readFrameFile;

}  // namespace z9::measure
