#pragma once
// The machine set-up of a scene's "machine" block: type, start_mm, um_per_count, travel_mm and the
// optional extras home_mm, speed_mm_s, accel_mm_s2, squareness_arcsec and
// scale_error_um {"x": [[mm, µm], …], "y": […]} (reading − truth at true positions).
#include "sim/machine_model.h"
#include "sim/scene.h"

namespace z9::sim {

// Throws SceneError on a malformed extra.
MachineSetup machineSetupFrom(const Scene& scene);

}  // namespace z9::sim
