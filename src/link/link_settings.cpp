#include "link/link_settings.h"

namespace z9 {

MachineTypeInfo machineTypeInfo(int t) {
    MachineTypeInfo i;
    switch (t) {
        case 2: i = {'R', 7, false, false, false, false, false, false}; break;
        case 3: i = {'T', 10, true, false, false, false, false, false}; break;
        case 4: i = {'R', 7, false, false, true, false, false, true}; break;
        case 5: i = {'T', 10, true, false, true, false, false, true}; break;
        case 6: i = {'T', 10, true, false, true, true, false, true}; break;
        case 7: i = {'T', 13, true, true, true, true, true, true}; break;
        default: break;
    }
    return i;
}

}  // namespace z9
