#include "Win32Toolkit.h"

#include "Win32Form.h"
#include "ui/seam/Exception.h"

namespace ui::win32 {
namespace {

constexpr wchar_t kFormClassName[] = L"SortDemo.Form";

} // namespace

std::wstring Wide(std::string_view text)
{
    const std::u16string converted = Utf16FromWindows1252(text);
    return {converted.begin(), converted.end()};
}

std::string Narrow(std::wstring_view text)
{
    return Windows1252FromUtf16(std::u16string(text.begin(), text.end()));
}

std::string LastErrorMessage(const std::string& what)
{
    const DWORD error = ::GetLastError();
    wchar_t* text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = what + ": ";
    if (length && text) {
        message += Narrow({text, length});
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
            message.pop_back();
    } else {
        message += "error " + std::to_string(error);
    }
    ::LocalFree(text);
    return message;
}

Win32Toolkit::Win32Toolkit() : instance_(::GetModuleHandleW(nullptr))
{
    // Version 6 of the common controls, which the manifest asks for, draws
    // the buttons in the system's visual style once it is initialized.
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    if (!::InitCommonControlsEx(&controls))
        throw Exception("cannot initialize the common controls");

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &Win32FormPeer::WindowProc;
    windowClass.hInstance = instance_;
    windowClass.hIcon = ::LoadIconW(instance_, L"MAINICON");
    windowClass.hIconSm =
        static_cast<HICON>(::LoadImageW(instance_, L"MAINICON", IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                        ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = kFormClassName;
    formClass_ = ::RegisterClassExW(&windowClass);
    if (!formClass_)
        throw Exception(LastErrorMessage("cannot register the window class"));
}

Win32Toolkit::~Win32Toolkit()
{
    hiddenOwner_.reset();
    ::UnregisterClassW(kFormClassName, instance_);
}

const wchar_t* Win32Toolkit::FormClassName() const
{
    return kFormClassName;
}

std::unique_ptr<backend::FormPeer> Win32Toolkit::CreateForm(backend::FormEvents& events,
                                                            const backend::FormOptions& options)
{
    // An unowned top-level window gets its own taskbar button; one owned by
    // a window that is never shown gets none and shares the application's.
    return std::make_unique<Win32FormPeer>(*this, events, options.ownTaskbarButton ? nullptr : HiddenOwner());
}

HWND Win32Toolkit::HiddenOwner()
{
    if (!hiddenOwner_) {
        // A system class will do: the window only owns, it never shows.
        hiddenOwner_.reset(
            ::CreateWindowExW(0, L"STATIC", L"SortDemo", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance_, nullptr));
        if (!hiddenOwner_)
            throw Exception(LastErrorMessage("cannot create the application window"));
    }
    return hiddenOwner_.get();
}

bool Win32Toolkit::IsFormWindow(HWND window) const
{
    return window && ::GetClassLongPtrW(window, GCW_ATOM) == formClass_;
}

bool Win32Toolkit::IsOwnFormWindow(HWND window) const
{
    // Another program's form has a class of the same name, whose atom may
    // well be the same.
    DWORD process = 0;
    return ::IsWindow(window) && ::GetWindowThreadProcessId(window, &process) && process == ::GetCurrentProcessId() &&
           IsFormWindow(window);
}

void Win32Toolkit::Run()
{
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0)
        Dispatch(message);
}

void Win32Toolkit::Dispatch(MSG& message)
{
    // Keyboard as in a dialog: Tab and Shift+Tab move the focus, Space and
    // Enter press the focused button.
    const HWND root = message.hwnd ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (IsFormWindow(root) && ::IsDialogMessageW(root, &message))
        return;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

void Win32Toolkit::Quit()
{
    ::PostQuitMessage(0);
}

bool Win32Toolkit::ShowMessage(backend::WindowId owner, const std::string& text, const std::string& caption)
{
    // Only the program's own forms own a box: any other window (a control,
    // another program's window, a handle that is no window) is refused, as
    // user32 refuses an owner that is no window, with no box.
    const HWND window = reinterpret_cast<HWND>(owner);
    if (window && !IsOwnFormWindow(window))
        return false;
    return ::MessageBoxW(window, Wide(text).c_str(), Wide(caption).c_str(), MB_OK) != 0;
}

void Win32Toolkit::ShowError(const std::string& title, const std::string& message)
{
    // Owned by the active window, which it disables; with none, task-modal
    // so that every window of the program waits for it.
    const HWND owner = ::GetActiveWindow();
    ::MessageBoxW(owner, Wide(message).c_str(), Wide(title).c_str(),
                  MB_OK | MB_ICONERROR | (owner ? 0u : MB_TASKMODAL));
}

} // namespace ui::win32

std::unique_ptr<ui::backend::Toolkit> ui::backend::OpenToolkit()
{
    return std::make_unique<ui::win32::Win32Toolkit>();
}
