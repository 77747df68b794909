#pragma once

#include "Dpi.h"
#include "WindowsHeaders.h"
#include "ui/seam/Seam.h"

namespace ui::win32 {

// The Win32 session: the forms' window class, registered for as long as the
// toolkit is open, and the thread's message loop.
class Win32Toolkit final : public backend::Toolkit {
public:
    Win32Toolkit();
    ~Win32Toolkit() override;
    Win32Toolkit(const Win32Toolkit&) = delete;
    Win32Toolkit& operator=(const Win32Toolkit&) = delete;

    std::unique_ptr<backend::FormPeer> CreateForm(backend::FormEvents& events,
                                                  const backend::FormOptions& options) override;
    void Run() override;
    // One message of the thread's queue, as Run handles it.
    void Dispatch(MSG& message);
    void Quit() override;
    bool ShowMessage(backend::WindowId owner, const std::string& text, const std::string& caption) override;
    void ShowError(const std::string& title, const std::string& message) override;

    HINSTANCE Instance() const { return instance_; }
    const wchar_t* FormClassName() const;
    const DpiApi& Dpi() const { return dpi_; }

private:
    // A window of the forms' class, this program's or another's.
    bool IsFormWindow(HWND window) const;
    // A live form window of this program.
    bool IsOwnFormWindow(HWND window) const;
    HWND HiddenOwner();

    HINSTANCE instance_;
    ATOM formClass_ = 0;
    DpiApi dpi_;
    // Owns the forms that share the application's taskbar button.
    UniqueWindow hiddenOwner_;
};

} // namespace ui::win32
