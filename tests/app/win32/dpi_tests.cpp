// The Win32 back end in process: the main form at one screen resolution
// after another, as Windows moves a window with WM_DPICHANGED when it
// crosses to a monitor of another scale, and a form designed at 144 pixels
// per inch shown at 96. Prints each check and the totals; exits 1 if any
// check failed.

// The layer first: it names some constants as <wingdi.h> does, whose later
// macros then shadow them with the same values.
#include "app/UnitMain.h"
#include "tests/support/Report.h"
#include "ui/core/Application.h"
#include "ui/core/MethodTable.h"
#include "ui/forms/FormReader.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The main form's window in device pixels at one resolution (left, top,
// right, bottom in the client area). Each edge lands at dpi/96 times its
// place in the description, a half rounded away from zero as MulDiv does.
struct Layout {
    int dpi;
    SIZE client;
    RECT buttons[3]; // OK, Cancel, Sort array
    int fontHeight;
    // A client width 200 of the form's units wider, and OK's left there.
    int widerClient;
    int widerOkLeft;
};

constexpr Layout kLayouts[] = {
    {144, {1071, 921}, {{947, 12, 1059, 50}, {947, 59, 1059, 96}, {794, 194, 1059, 231}}, -17, 1371, 1247},
    {120, {893, 768}, {{789, 10, 883, 41}, {789, 49, 883, 80}, {661, 161, 883, 193}}, -14, 1143, 1039},
    {192, {1428, 1228}, {{1262, 16, 1412, 66}, {1262, 78, 1412, 128}, {1058, 258, 1412, 308}}, -22, 1828, 1662},
    {96, {714, 614}, {{631, 8, 706, 33}, {631, 39, 706, 64}, {529, 129, 706, 154}}, -11, 914, 831},
};

// The main form's twin, designed on a screen of 144 pixels per inch.
constexpr char kDesignedAt144[] = R"(object FormDesignedAt144: TForm
  Caption = 'Designed at 144'
  ClientHeight = 921
  ClientWidth = 1071
  Font.Height = -17
  Font.Name = 'Tahoma'
  PixelsPerInch = 144
  object btnOk: TButton
    Left = 947
    Top = 12
    Width = 112
    Height = 38
    Anchors = [akTop, akRight]
    Caption = 'OK'
  end
end
)";

std::string Describe(const RECT& r)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%ld,%ld,%ld,%ld)", static_cast<long>(r.left), static_cast<long>(r.top),
                  static_cast<long>(r.right - r.left), static_cast<long>(r.bottom - r.top));
    return text;
}

std::string Describe(SIZE size)
{
    return std::to_string(size.cx) + " x " + std::to_string(size.cy);
}

std::string Describe(ui::TSize size)
{
    return std::to_string(size.Width) + " x " + std::to_string(size.Height);
}

// Lets the window handle what its changes posted.
void Pump()
{
    const ULONGLONG end = ::GetTickCount64() + 50;
    MSG message;
    do {
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
        ::Sleep(5);
    } while (::GetTickCount64() < end);
}

SIZE ClientSizeOf(HWND window)
{
    RECT client;
    ::GetClientRect(window, &client);
    return {client.right, client.bottom};
}

RECT BoundsIn(HWND child, HWND parent)
{
    RECT bounds;
    ::GetWindowRect(child, &bounds);
    ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

std::vector<HWND> ChildrenOf(HWND parent)
{
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

int FontHeightOf(HWND control)
{
    const auto font = reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0));
    LOGFONTA description{};
    if (!font || ::GetObjectA(font, sizeof description, &description) != sizeof description)
        return 0;
    return description.lfHeight;
}

// The window's rectangle for a client area of `client`, with the frame it
// has now and its top-left corner kept.
RECT WindowRectFor(HWND window, SIZE client)
{
    RECT frame;
    ::GetWindowRect(window, &frame);
    const SIZE now = ClientSizeOf(window);
    return {frame.left, frame.top, frame.right + client.cx - now.cx, frame.bottom + client.cy - now.cy};
}

void ResizeClient(HWND window, SIZE client)
{
    const RECT frame = WindowRectFor(window, client);
    ::SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
}

// What Windows sends when the window's monitor changes its scale, with the
// rectangle it suggests: the same place, the client area scaled.
void ChangeDpi(HWND window, int dpi, SIZE client)
{
    RECT suggested = WindowRectFor(window, client);
    ::SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    Pump();
}

void CheckMainForm(Report& report, const std::string& label, const Layout& layout)
{
    const HWND window = FormMain->Handle();
    const SIZE client = ClientSizeOf(window);
    report.Check(client.cx == layout.client.cx && client.cy == layout.client.cy,
                 label + ": client area " + Describe(layout.client) + " (" + Describe(client) + ")");
    report.Check(FormMain->ClientSize() == ui::TSize{714, 614},
                 label + ": the form reads its size in its own units, 714 x 614 (" + Describe(FormMain->ClientSize()) +
                     ")");
    const std::vector<HWND> buttons = ChildrenOf(window);
    if (!report.Check(buttons.size() == 3, label + ": three buttons"))
        return;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const RECT bounds = BoundsIn(buttons[i], window);
        report.Check(::EqualRect(&bounds, &layout.buttons[i]) != 0, label + ": button " + std::to_string(i + 1) +
                                                                        " at " + Describe(bounds) + ", expected " +
                                                                        Describe(layout.buttons[i]));
        const int height = FontHeightOf(buttons[i]);
        report.Check(height == layout.fontHeight, label + ": button " + std::to_string(i + 1) + " font height " +
                                                      std::to_string(height) + ", expected " +
                                                      std::to_string(layout.fontHeight));
    }

    // Anchored right: 200 units wider, OK keeps its scaled margin exactly.
    ResizeClient(window, {layout.widerClient, layout.client.cy});
    const RECT wider = BoundsIn(buttons[0], window);
    report.Check(FormMain->ClientWidth() == 914 && wider.left == layout.widerOkLeft &&
                     layout.widerClient - wider.right == layout.client.cx - layout.buttons[0].right,
                 label + ": at " + std::to_string(layout.widerClient) + " wide (" +
                     std::to_string(FormMain->ClientWidth()) + " in its units) OK is at " + Describe(wider) +
                     ", left " + std::to_string(layout.widerOkLeft));
    ResizeClient(window, layout.client);
}

int SystemDpi()
{
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi;
}

} // namespace

int main()
{
    Report report;
    ui::TApplication application;
    application.FormLoader = ui::DescriptionLoader();
    application.Initialize();
    application.MainFormOnTaskBar = true;
    application.CreateForm(&FormMain);
    FormMain->Show();
    Pump();

    // As it opens, at the system's resolution.
    const int systemDpi = SystemDpi();
    bool known = false;
    for (const Layout& layout : kLayouts) {
        if (layout.dpi == systemDpi) {
            CheckMainForm(report, "at start, " + std::to_string(systemDpi) + " dpi", layout);
            known = true;
        }
    }
    report.Check(known, "the system's resolution, " + std::to_string(systemDpi) + " dpi, has a layout to expect");

    // Moved from monitor to monitor, ending at 96 where nothing may have
    // drifted.
    for (const Layout& layout : kLayouts) {
        ChangeDpi(FormMain->Handle(), layout.dpi, layout.client);
        CheckMainForm(report, "moved to " + std::to_string(layout.dpi) + " dpi", layout);
    }

    // A form's units are its own PixelsPerInch, whatever the screen's.
    const ui::TMethodTable noHandlers;
    auto* designed = ui::TComponent::Create<ui::TForm>(application, "TForm", noHandlers, kDesignedAt144);
    designed->Show();
    struct Shown {
        int dpi;
        SIZE client;
        RECT ok;
        int fontHeight;
    };
    const Shown shown[] = {
        {96, {714, 614}, {631, 8, 706, 33}, -11},
        {144, {1071, 921}, {947, 12, 1059, 50}, -17},
    };
    for (const Shown& at : shown) {
        const std::string label = "designed at 144, shown at " + std::to_string(at.dpi) + " dpi";
        const HWND window = designed->Handle();
        ChangeDpi(window, at.dpi, at.client);
        const SIZE client = ClientSizeOf(window);
        report.Check(client.cx == at.client.cx && client.cy == at.client.cy,
                     label + ": client area " + Describe(at.client) + " (" + Describe(client) + ")");
        report.Check(designed->ClientSize() == ui::TSize{1071, 921},
                     label + ": the form reads 1071 x 921 in its units (" + Describe(designed->ClientSize()) + ")");
        const std::vector<HWND> children = ChildrenOf(window);
        if (!report.Check(children.size() == 1, label + ": one button"))
            continue;
        const RECT ok = BoundsIn(children[0], window);
        report.Check(::EqualRect(&ok, &at.ok) != 0,
                     label + ": OK at " + Describe(ok) + ", expected " + Describe(at.ok));
        report.Check(FontHeightOf(children[0]) == at.fontHeight, label + ": font height " +
                                                                     std::to_string(FontHeightOf(children[0])) +
                                                                     ", expected " + std::to_string(at.fontHeight));
    }

    return report.Finish();
}
