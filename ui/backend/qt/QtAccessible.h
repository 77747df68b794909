#pragma once

namespace ui::qt {

// What screen readers see of the program's own windows, on top of Qt's
// accessibility for widgets: a form's window is a frame named by its
// caption (Qt would report a plain widget as a filler), and a message box
// is an alert that says it is modal. Installed for the toolkit's lifetime.
class AccessibleWindows {
public:
    AccessibleWindows();
    ~AccessibleWindows();
    AccessibleWindows(const AccessibleWindows&) = delete;
    AccessibleWindows& operator=(const AccessibleWindows&) = delete;
};

} // namespace ui::qt
