#include "programs/recheck_link_host.h"

#include <cmath>

namespace z9::programs {

bool LinkRecheckHost::sendLights(const measure::LightLevels& l) {
    if (!link_) return true;
    return link_->setLights(l.top, l.section, l.inner, l.bottom);
}

void LinkRecheckHost::loadCircleSettings(const measure::CircleTarget& t) {
    vision_.target = t;
    if (t.polarity >= 0 && t.typeIndex >= 0 && t.typeIndex <= static_cast<int>(measure::CircleType::Ellipse))
        vision_.circleType = static_cast<measure::CircleType>(t.typeIndex);
}

bool LinkRecheckHost::homing() {
    // Our own moves have finished when the run asks; a busy move flag is a homing run of its own.
    return link_ && link_->state.xyMoveBusy;
}

bool LinkRecheckHost::withinTravel(double x, double y, double z) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
    if (!travel) return true;
    const TravelBox& b = *travel;
    return x >= b.minX && x <= b.maxX && y >= b.minY && y <= b.maxY && z >= b.minZ && z <= b.maxZ;
}

}  // namespace z9::programs
