#pragma once
// The re-check run's machine side on the program's real objects: light levels through the controller
// link (SetLights), the circle settings into the vision state's remembered target and circle type,
// homing seen on the link's move flag, and the stage's travel when it is known. The manual
// confirmation and the list's view stay with the window or the command line, which derive from it.
#include <optional>

#include "link/controller_link.h"
#include "measure/measure_session_vision.h"
#include "programs/recheck_run.h"

namespace z9::programs {

// A box of workpiece positions (µm) the stage can reach.
struct TravelBox {
    double minX = 0.0, minY = 0.0, minZ = 0.0;
    double maxX = 0.0, maxY = 0.0, maxZ = 0.0;
};

class LinkRecheckHost : public RecheckHost {
public:
    // `link` null: lights are not sent (a window without the machine link).
    LinkRecheckHost(ControllerLink* link, measure::VisionState& vision) : link_(link), vision_(vision) {}

    std::optional<TravelBox> travel;

    bool sendLights(const measure::LightLevels& l) override;
    void loadCircleSettings(const measure::CircleTarget& t) override;
    bool homing() override;
    bool withinTravel(double x, double y, double z) override;

private:
    ControllerLink* link_;
    measure::VisionState& vision_;
};

}  // namespace z9::programs
