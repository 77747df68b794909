#pragma once

#include "WindowsHeaders.h"
#include "ui/Backend.h"

namespace ui::win32 {

// The Win32 session: the forms' window class, registered for as long as the
// toolkit is open, and the thread's message loop.
class Win32Toolkit final : public backend::Toolkit {
public:
    Win32Toolkit();
    ~Win32Toolkit() override;

    std::unique_ptr<backend::FormPeer> CreateForm(backend::FormEvents& events,
                                                  const backend::FormOptions& options) override;
    void Run() override;
    void Quit() override;
    void ShowError(const std::string& title, const std::string& message) override;

    HINSTANCE Instance() const { return instance_; }
    const char* FormClassName() const;

private:
    bool IsFormWindow(HWND window) const;
    HWND HiddenOwner();

    HINSTANCE instance_;
    ATOM formClass_ = 0;
    // Owns the forms that share the application's taskbar button.
    UniqueWindow hiddenOwner_;
};

} // namespace ui::win32
