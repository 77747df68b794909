#pragma once

#include "ui/seam/Seam.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>

#include <memory>
#include <optional>
#include <string>

namespace ui::qt {

class AccessibleWindows;

// The Qt session: the QApplication on the platform ChoosePlatform picks,
// made with a fixed argument list since the program reads no command line.
// A QApplication that already exists (a test's) is used as it is.
class QtToolkit final : public backend::Toolkit, private QAbstractNativeEventFilter {
public:
    QtToolkit();
    ~QtToolkit() override;
    QtToolkit(const QtToolkit&) = delete;
    QtToolkit& operator=(const QtToolkit&) = delete;

    std::unique_ptr<backend::FormPeer> CreateForm(backend::FormEvents& events,
                                                  const backend::FormOptions& options) override;
    // Throws Exception when the session ended because a window of the
    // program was destroyed by another program.
    void Run() override;
    void Quit() override;
    bool ShowMessage(backend::WindowId owner, const std::string& text, const std::string& caption) override;
    // After such a loss, one line on standard error instead of a box.
    void ShowError(const std::string& title, const std::string& message) override;

private:
    // X11: notices a window destroyed by another client (XDestroyWindow,
    // "xdotool windowclose"), which would leave the program running with
    // nothing on the screen.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Qt keeps references to these for the QApplication's lifetime.
    int argc_;
    char* argv_[6];
    std::string platform_;
    std::unique_ptr<QApplication> application_;
    std::unique_ptr<AccessibleWindows> accessibility_;
    std::optional<std::string> lostWindow_;
};

} // namespace ui::qt
