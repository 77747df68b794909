// The Win32 back end in process: the main form's buttons draw their text in
// Tahoma, read back through the system as a person's Windows would draw it.
// The font a button holds only says what the program asked for; the face
// that the system realizes for it, and the name inside the font file behind
// that face, say what it got. Where the face is missing, wine quietly draws
// another one. Prints each check and the totals; exits 1 if any failed.

// The layer first: it names some constants as <wingdi.h> does, whose later
// macros then shadow them with the same values.
#include "tests/app/win32/OpenMainForm.h"
#include "tests/support/MainForm.h"
#include "tests/support/Report.h"
#include "ui/core/Application.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

const std::string kFace(main_form::kForm.font.name);

// What the system made of one button's font.
struct RealizedFont {
    std::string asked;    // the LOGFONT's face, as the program created it
    std::string selected; // GetTextFace on a DC with the font selected
    std::string family;   // the family name in the font file behind it
    std::string full;     // the file's full name, for the log
};

RealizedFont RealizedFontOf(HWND control)
{
    RealizedFont result;
    const auto font = reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0));
    LOGFONTA description{};
    if (!font || ::GetObjectA(font, sizeof description, &description) != sizeof description)
        return result;
    result.asked = description.lfFaceName;

    const HDC dc = ::GetDC(control);
    const HGDIOBJ old = ::SelectObject(dc, font);
    char face[LF_FACESIZE] = {};
    if (::GetTextFaceA(dc, sizeof face, face) > 0)
        result.selected = face;
    // The names sit after the structure, at the offsets its members give.
    if (const UINT size = ::GetOutlineTextMetricsA(dc, 0, nullptr); size >= sizeof(OUTLINETEXTMETRICA)) {
        std::vector<char> buffer(size);
        auto* metrics = reinterpret_cast<OUTLINETEXTMETRICA*>(buffer.data());
        if (::GetOutlineTextMetricsA(dc, size, metrics) != 0) {
            const auto name = [&](PSTR offset) {
                return std::string(buffer.data() + reinterpret_cast<UINT_PTR>(offset));
            };
            result.family = name(metrics->otmpFamilyName);
            result.full = name(metrics->otmpFullName);
        }
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return result;
}

void Pump()
{
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
}

} // namespace

int main()
{
    Report report;
    ui::TApplication application;
    OpenMainForm(application);
    Pump();

    int buttons = 0;
    for (HWND button = ::GetWindow(FormMain->Handle(), GW_CHILD); button; button = ::GetWindow(button, GW_HWNDNEXT)) {
        char caption[64] = {};
        ::GetWindowTextA(button, caption, sizeof caption);
        const std::string label = std::string("\"") + caption + "\"";
        const RealizedFont font = RealizedFontOf(button);
        report.Note(label + ": the font file's face is \"" + font.full + "\"");
        report.Check(font.asked == kFace, label + ": its font asks for " + kFace + " (\"" + font.asked + "\")");
        report.Check(font.selected == kFace,
                     label + ": selected into a DC, its face is " + kFace + " (\"" + font.selected + "\")");
        report.Check(font.family == kFace,
                     label + ": the font file behind it is of the family " + kFace + " (\"" + font.family + "\")");
        ++buttons;
    }
    report.Check(buttons == static_cast<int>(main_form::kControls.size()),
                 std::to_string(main_form::kControls.size()) + " controls (" + std::to_string(buttons) + ")");
    return report.Finish();
}
