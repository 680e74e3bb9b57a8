#include "ui/window_extensions.h"

#include "ui/edit_commands.h"
#include "ui/link_panel.h"
#include "ui/main_window.h"
#include "ui/measure_menu.h"
#include "ui/video_panel.h"

namespace z9::ui {

void installWindowExtensions(MainWindow& window) {
    // One line per subsystem, in the order of the start-up steps they add, e.g.
    //   installLinkPanel(window);      // light channel, handshake, main timer, light panel
    //   installVideoPanel(window);     // capture, live video in window.videoArea()
    (void)window;
    installVideoPanel(window);     // capture, live video, overlay, still picture
    installMeasureMenu(window);    // Measure menu, measuring panel, measuring keys
    installLinkPanel(window);      // light channel, handshake, main timer, light panel, Go buttons
    installEditCommands(window);   // Edit menus, modify/range/copy connect dialogs, btchange, Delete key
}

}  // namespace z9::ui
