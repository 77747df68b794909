// The Win32 back end in process: the main form at one screen resolution
// after another, as Windows moves a window with WM_DPICHANGED when it
// crosses to a monitor of another scale, and a form designed at 144 pixels
// per inch shown at 96, and one whose window is asked for before it is
// shown. Prints each check and the totals; exits 1 if any check failed.

// The layer first: it names some constants as <wingdi.h> does, whose later
// macros then shadow them with the same values.
#include "tests/app/win32/OpenMainForm.h"
#include "tests/support/MainForm.h"
#include "tests/support/MainFormWin32.h"
#include "tests/support/Report.h"
#include "tests/support/Win32Windows.h"
#include "ui/core/Application.h"
#include "ui/core/MethodTable.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using main_form::AtDpi;
using namespace win32_windows;

// The main form's twin, designed on a screen of 144 pixels per inch: the
// main form's client area and OK there, with the font of that resolution.
std::string DesignedAt144()
{
    const AtDpi& at = main_form::At(144);
    const main_form::Edges& ok = at.controls[main_form::IndexOf("btnOk")];
    return "object FormDesignedAt144: TForm\n"
           "  Caption = 'Designed at 144'\n"
           "  ClientHeight = " +
           std::to_string(at.clientHeight) + "\n  ClientWidth = " + std::to_string(at.clientWidth) +
           "\n  Font.Height = " + std::to_string(at.fontHeight) + "\n  Font.Name = '" +
           std::string(main_form::kForm.font.name) +
           "'\n"
           "  PixelsPerInch = 144\n"
           "  object btnOk: TButton\n"
           "    Left = " +
           std::to_string(ok.left) + "\n    Top = " + std::to_string(ok.top) +
           "\n    Width = " + std::to_string(ok.right - ok.left) +
           "\n    Height = " + std::to_string(ok.bottom - ok.top) +
           "\n"
           "    Anchors = [akTop, akRight]\n"
           "    Caption = 'OK'\n"
           "  end\n"
           "end\n";
}

RECT RectOf(const main_form::Edges& e)
{
    return {e.left, e.top, e.right, e.bottom};
}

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

void AskForClient(HWND window, SIZE client)
{
    const RECT frame = WindowRectFor(window, client);
    ::SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Waits until the client area is `client` and stays so for a while, or 3
// s. Under wine the window manager's answer to an earlier size can arrive
// late and size the window back (seen with the machine busy: at 96 dpi
// after 192, the client went back to 1428 wide); with `askAgain` the size
// is then asked again. (Not after a change of resolution: there the size is
// the program's to take.)
void SettleAt(HWND window, SIZE client, bool askAgain)
{
    const ULONGLONG end = ::GetTickCount64() + 3000;
    ULONGLONG steadySince = 0;
    do {
        Pump();
        const SIZE now = ClientSizeOf(window);
        if (now.cx != client.cx || now.cy != client.cy) {
            steadySince = 0;
            if (askAgain)
                AskForClient(window, client);
        } else if (steadySince == 0) {
            steadySince = ::GetTickCount64();
        } else if (::GetTickCount64() - steadySince >= 300) {
            return;
        }
    } while (::GetTickCount64() < end);
}

void ResizeClient(HWND window, SIZE client)
{
    AskForClient(window, client);
    SettleAt(window, client, true);
}

// What Windows sends when the window's monitor changes its scale, with the
// rectangle it suggests: the same place, the client area scaled.
void ChangeDpi(HWND window, int dpi, SIZE client)
{
    RECT suggested = WindowRectFor(window, client);
    ::SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    SettleAt(window, client, false);
}

void CheckMainForm(Report& report, const std::string& label, const AtDpi& layout)
{
    const HWND window = FormMain->Handle();
    const SIZE client = ClientSizeOf(window);
    const SIZE expectedClient{layout.clientWidth, layout.clientHeight};
    report.Check(client.cx == expectedClient.cx && client.cy == expectedClient.cy,
                 label + ": client area " + Describe(expectedClient) + " (" + Describe(client) + ")");
    const ui::TSize units{main_form::kForm.clientWidth, main_form::kForm.clientHeight};
    report.Check(FormMain->ClientSize() == units, label + ": the form reads its size in its own units, " +
                                                      Describe(units) + " (" + Describe(FormMain->ClientSize()) + ")");
    const std::vector<HWND> buttons = ChildrenOf(window);
    if (!report.Check(buttons.size() == main_form::kControls.size(),
                      label + ": " + std::to_string(main_form::kControls.size()) + " controls (" +
                          std::to_string(buttons.size()) + ")"))
        return;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const main_form::Control& control = main_form::kControls[i];
        char windowClass[32] = {};
        ::GetClassNameA(buttons[i], windowClass, sizeof windowClass);
        const std::string_view wantClass = main_form::kWin32Kinds[i].windowClass;
        report.Check(wantClass == windowClass, label + ": " + std::string(control.name) + " is a " +
                                                   std::string(wantClass) + " (" + windowClass + ")");
        const RECT bounds = BoundsIn(buttons[i], window);
        const RECT expected = RectOf(layout.controls[i]);
        report.Check(::EqualRect(&bounds, &expected) != 0, label + ": button " + std::to_string(i + 1) + " at " +
                                                               Describe(bounds) + ", expected " + Describe(expected));
        const int height = FontHeightOf(buttons[i]);
        report.Check(height == layout.fontHeight, label + ": button " + std::to_string(i + 1) + " font height " +
                                                      std::to_string(height) + ", expected " +
                                                      std::to_string(layout.fontHeight));
    }

    // Anchored right: 200 units wider, OK keeps its scaled margin exactly.
    const std::size_t ok = main_form::IndexOf("btnOk");
    ResizeClient(window, {layout.widerClientWidth, layout.clientHeight});
    const RECT wider = BoundsIn(buttons[ok], window);
    report.Check(FormMain->ClientWidth() == main_form::kForm.clientWidth + 200 && wider.left == layout.widerOkLeft &&
                     layout.widerClientWidth - wider.right == layout.clientWidth - layout.controls[ok].right,
                 label + ": at " + std::to_string(layout.widerClientWidth) + " wide (" +
                     std::to_string(FormMain->ClientWidth()) + " in its units) OK is at " + Describe(wider) +
                     ", left " + std::to_string(layout.widerOkLeft));
    ResizeClient(window, expectedClient);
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
    OpenMainForm(application);
    Pump();

    // As it opens, at the system's resolution.
    const int systemDpi = SystemDpi();
    bool known = false;
    for (const AtDpi& layout : main_form::kAtDpi) {
        if (layout.dpi == systemDpi) {
            CheckMainForm(report, "at start, " + std::to_string(systemDpi) + " dpi", layout);
            known = true;
        }
    }
    report.Check(known, "the system's resolution, " + std::to_string(systemDpi) + " dpi, has a layout to expect");

    // Moved from monitor to monitor, ending where it started, at the form's
    // own resolution, where nothing may have drifted.
    for (const int dpi : {144, 120, 192, main_form::kForm.pixelsPerInch}) {
        const AtDpi& layout = main_form::At(dpi);
        ChangeDpi(FormMain->Handle(), layout.dpi, {layout.clientWidth, layout.clientHeight});
        CheckMainForm(report, "moved to " + std::to_string(layout.dpi) + " dpi", layout);
    }

    // A form's units are its own PixelsPerInch, whatever the screen's.
    const ui::TMethodTable noHandlers;
    const std::string designedAt144 = DesignedAt144();
    auto* designed = ui::TComponent::Create<ui::TForm>(application, "TForm", noHandlers, designedAt144);
    designed->Show();
    // It shows as the main form does at each resolution.
    const AtDpi& at144 = main_form::At(144);
    const std::size_t okIndex = main_form::IndexOf("btnOk");
    for (const AtDpi* at : {&main_form::kAtDpi.front(), &at144}) {
        const std::string label = "designed at 144, shown at " + std::to_string(at->dpi) + " dpi";
        const HWND window = designed->Handle();
        const SIZE expectedClient{at->clientWidth, at->clientHeight};
        ChangeDpi(window, at->dpi, expectedClient);
        const SIZE client = ClientSizeOf(window);
        report.Check(client.cx == expectedClient.cx && client.cy == expectedClient.cy,
                     label + ": client area " + Describe(expectedClient) + " (" + Describe(client) + ")");
        const ui::TSize units{at144.clientWidth, at144.clientHeight};
        report.Check(designed->ClientSize() == units, label + ": the form reads " + Describe(units) +
                                                          " in its units (" + Describe(designed->ClientSize()) + ")");
        const std::vector<HWND> children = ChildrenOf(window);
        if (!report.Check(children.size() == 1, label + ": one button"))
            continue;
        const RECT ok = BoundsIn(children[0], window);
        const RECT expectedOk = RectOf(at->controls[okIndex]);
        report.Check(::EqualRect(&ok, &expectedOk) != 0,
                     label + ": OK at " + Describe(ok) + ", expected " + Describe(expectedOk));
        report.Check(FontHeightOf(children[0]) == at->fontHeight, label + ": font height " +
                                                                      std::to_string(FontHeightOf(children[0])) +
                                                                      ", expected " + std::to_string(at->fontHeight));
    }

    // Asked for its window before it is ever shown, as a box it owns would
    // ask: the window comes whole, hidden, with its button placed, named
    // and in the form's font at the system's resolution.
    if (known) {
        const AtDpi& atSystem = main_form::At(systemDpi);
        auto* unshown = ui::TComponent::Create<ui::TForm>(application, "TForm", noHandlers, designedAt144);
        const std::string label =
            "designed at 144, its window asked for before it shows, at " + std::to_string(systemDpi) + " dpi";
        const HWND window = unshown->Handle();
        report.Check(window && !::IsWindowVisible(window), label + ": a hidden window");
        const SIZE client = ClientSizeOf(window);
        report.Check(client.cx == atSystem.clientWidth && client.cy == atSystem.clientHeight,
                     label + ": client area " + Describe(SIZE{atSystem.clientWidth, atSystem.clientHeight}) + " (" +
                         Describe(client) + ")");
        const std::vector<HWND> children = ChildrenOf(window);
        if (report.Check(children.size() == 1, label + ": one button (" + std::to_string(children.size()) + ")")) {
            char caption[16] = {};
            ::GetWindowTextA(children[0], caption, sizeof caption);
            report.Check(std::string(caption) == "OK", label + ": its caption is OK (\"" + caption + "\")");
            const RECT ok = BoundsIn(children[0], window);
            const RECT expectedOk = RectOf(atSystem.controls[okIndex]);
            report.Check(::EqualRect(&ok, &expectedOk) != 0,
                         label + ": OK at " + Describe(ok) + ", expected " + Describe(expectedOk));
            report.Check(FontHeightOf(children[0]) == atSystem.fontHeight,
                         label + ": font height " + std::to_string(FontHeightOf(children[0])) + ", expected " +
                             std::to_string(atSystem.fontHeight));
        }
    }

    return report.Finish();
}
