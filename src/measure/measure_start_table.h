#pragma once
// The start table of the Measure menu: for every measuring command its menu item, caption, kind
// code, first prompt, measuring aid, start action and Ctrl shortcut.
#include <span>
#include <string_view>

namespace z9::measure {

enum class Submenu { Automatic, Manual };

struct StartEntry {
    std::string_view item;     // menu item object name, e.g. "miACircleCD"
    std::string_view caption;  // the form's caption
    int kind;                  // kind code stored in the record
    int promptId;              // language text shown first in `lbVedioM`
    int aid;                   // `RGShape` item set at start; -1 leaves the aid as it is
    int nameId;                // language text of the kind name (`lbMeasureType`)
    char shortcut;             // Ctrl+<letter>; 0 for none
    Submenu submenu;
    bool visible;

    // Start actions, in the order they run.
    bool autoCircleFirst;  // run the automatic circle; the panel opens only when it is found
    bool grab;             // grab a frame
    int primeSlot;         // slot primed with the empty value; -1 none
    bool primeAuto;        // automatic result block primed with the empty value
    bool rotationZero;     // `EditRotation` := "0"
    bool refresh;          // redraw the view
    bool needsZAxis;       // only on machine types with a Z axis (3 and from 5 up)
};

// Every entry in menu order (automatic submenu first, then the manual one).
std::span<const StartEntry> startTable();
// The entry of a menu item; nullptr for an unknown name.
const StartEntry* findStartEntry(std::string_view item);
// The first visible entry that starts `kind`; nullptr when no menu item does.
const StartEntry* findStartEntryForKind(int kind);
// The kind name text id of any kind code (automatic, manual, relation, 250); 0 when unknown.
int kindNameId(int kind);

}  // namespace z9::measure
