#pragma once

#include <string>

namespace ui::qt {

// The Qt platform plug-in the program starts on, chosen as a Linux desktop
// program is expected to choose:
// - QT_QPA_PLATFORM, when set, is the user's choice and is honoured; where it
//   lists several (Qt's "a;b"), the first that can start is taken;
// - otherwise Wayland when WAYLAND_DISPLAY (or WAYLAND_SOCKET) names a
//   compositor that answers and Qt's Wayland plug-in is installed;
// - otherwise X11.
// A display that is needed is tried first, here, because Qt aborts the
// process when its plug-in cannot connect. Throws Exception with a message
// that starts with "cannot open display" when none can be reached.
std::string ChoosePlatform();

} // namespace ui::qt
