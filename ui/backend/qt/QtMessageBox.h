#pragma once

#include <QMessageBox>

#include <string>

namespace ui::qt {

// A modal box with one OK button, transient for `owner`; Enter, Space and
// Esc dismiss it. An empty title stays empty on the screen.
void ShowModalBox(QWidget* owner, const std::string& text, const std::string& title, QMessageBox::Icon icon);

} // namespace ui::qt
