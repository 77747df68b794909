/*
 * Drives the program's main window from outside, by window handles, clicks, keys and accessibility
 * queries, and reports each expectation as a check. A MainRun stands for one run of the program:
 * Start() has to succeed first, because it finds the handles that the other methods use, and End()
 * comes last, because it closes the window and reads the exit code. The checks in between act on
 * the same live window, so each inherits the focus and the size that the one before left. The
 * functions at the end put these steps together, either as one long run or as several short ones
 * that each try another way out.
 */
#include "tests/e2e/windows/MainWindowChecks.h"

#include "tests/e2e/windows/BadFormChecks.h"
#include "tests/e2e/windows/MessageBoxes.h"
#include "tests/e2e/windows/ProgramRun.h"
#include "tests/e2e/windows/WindowsDesktop.h"
#include "tests/support/MainFormWin32.h"

#include <oleacc.h>

#include <functional>
#include <vector>

namespace driver {
namespace {

const std::string kCaption(main_form::kForm.caption);
constexpr char kSortedText[] = "Array is sorted.";

// Keeps references to the report and the layout, so both must outlive it. The handles stay null
// until Start() has returned true.
class MainRun {
public:
    MainRun(Report& report, const std::string& program, const Layout& layout)
        : report_(report), run_(program), layout_(layout)
    {
    }

    // Finds the main window and its controls; false if the rest cannot go on.
    bool Start(const std::string& label)
    {
        // Reported before the check and whatever its outcome, so that errors met on the way to a
        // successful start are noted too.
        for (DWORD error : run_.Errors())
            report_.Note(label + ": starting SortDemo.exe failed with error " + std::to_string(error));
        if (!report_.Check(run_.Started(), label + ": SortDemo.exe starts"))
            return false;
        main_ = run_.WaitForWindow(nullptr);
        if (!report_.Check(main_ && TextOf(main_) == kCaption,
                           label + ": its window appears with the caption \"" + kCaption + "\""))
            return false;
        const std::vector<HWND> children = ChildrenOf(main_);
        // Must come before the copy below: children_ has a fixed size, so a longer list would be
        // written past its end, and a shorter one would leave null handles for later checks.
        if (children.size() != kControlCount)
            return report_.Check(false, label + ": the window has " + std::to_string(kControlCount) +
                                            " children, not " + std::to_string(children.size()));
        // From here on one index means the same control in children_, kControls, kWin32Kinds and
        // layout_.controls. That rests on the order in which the children are listed, which
        // CheckWindow() verifies by class, caption and style.
        for (std::size_t i = 0; i < children.size(); ++i)
            children_[i] = children[i];
        return true;
    }

    void CheckWindow()
    {
        const SIZE client = ClientSizeOf(main_);
        report_.Check(client.cx == layout_.client.cx && client.cy == layout_.client.cy,
                      "client area is " + SizeName(layout_.client) + " (" + SizeName(client) + ")");
        const LONG style = StyleOf(main_);
        // WS_OVERLAPPEDWINDOW is several bits together, so the result is compared with the whole
        // mask: a test for non-zero would pass a window that has a caption and nothing else.
        report_.Check((style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW,
                      "frame: caption, sizing border, system menu, minimize and maximize boxes");
        // Windows gives a tool window no taskbar button, just as it gives none to an owned window
        // by default, so both conditions are needed.
        report_.Check(!(::GetWindowLongA(main_, GWL_EXSTYLE) & WS_EX_TOOLWINDOW), "not a tool window");
        report_.Check(::GetWindow(main_, GW_OWNER) == nullptr, "unowned, so it has its own taskbar button");

        for (std::size_t i = 0; i < kControlCount; ++i) {
            const std::string caption = CaptionOf(i);
            const RECT& expected = layout_.controls[i];
            const HWND button = children_[i];
            const main_form::Control& control = main_form::kControls[i];
            const main_form::Win32Kind& kind = main_form::kWin32Kinds[i];
            const std::string name =
                std::string(control.kind.name) + " " + std::to_string(i + 1) + " \"" + caption + "\"";
            const LONG buttonStyle = StyleOf(button);
            report_.Check(ClassOf(button) == kind.windowClass && TextOf(button) == caption &&
                              kind.HasStyle(buttonStyle),
                          name + " in z and tab order is a " + std::string(kind.windowClass) + " of its style (" +
                              ClassOf(button) + " \"" + TextOf(button) + "\")");
            report_.Check((buttonStyle & (WS_CHILD | WS_VISIBLE)) == (WS_CHILD | WS_VISIBLE), name + " is visible");
            // Compared in both directions: a control that should not take the focus fails here if
            // it has WS_TABSTOP.
            report_.Check(((buttonStyle & WS_TABSTOP) != 0) == control.kind.takesFocus,
                          name + (control.kind.takesFocus ? " is" : " is not") + " a tab stop");
            const RECT bounds = BoundsIn(button, main_);
            // Exact to the pixel on all four sides; only Resize() allows some slack.
            report_.Check(::EqualRect(&bounds, &expected),
                          name + " bounds " + Describe(bounds) + " == " + Describe(expected));
        }
    }

    // The caption's height in pixels against the button's: the font scales
    // with the screen as the button does, so the ratio holds at any
    // resolution. A font left at its design size would fall well short.
    void CheckTextScale()
    {
        ToFront();
        const HWND cancel = children_[kCancel];
        ::RedrawWindow(cancel, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        ::Sleep(200);
        const RECT bounds = BoundsIn(cancel, main_);
        const int buttonHeight = bounds.bottom - bounds.top;
        const int ink = InkHeight(cancel);
        // A button without height gives 0, which fails the range below instead of dividing by
        // zero.
        const double ratio = buttonHeight > 0 ? static_cast<double>(ink) / buttonHeight : 0;
        char text[128];
        std::snprintf(text, sizeof text, "%d of %d pixels, %.2f", ink, buttonHeight, ratio);
        // For a button 50 pixels high, ink of 14 to 20 pixels passes (14 / 50 = 0.28, 20 / 50 =
        // 0.40). If the button grew to 100 pixels and the ink stayed at 17, the ratio would be
        // 0.17 and the check would fail.
        report_.Check(ratio >= 0.28 && ratio <= 0.40,
                      std::string("\"Cancel\" is drawn in a font scaled as the button is (") + text + ")");
    }

    // What a screen reader learns of the window and its buttons.
    void CheckAccessibility()
    {
        const AccessibleInfo window = AccessibleOf(main_);
        if (!report_.Check(window.found, "the window has an accessible object (oleacc, OBJID_CLIENT)"))
            return;
        report_.Check(window.name == kCaption && window.children == static_cast<long>(kControlCount),
                      "  named \"" + window.name + "\" with " + std::to_string(window.children) + " children");
        for (std::size_t i = 0; i < kControlCount; ++i) {
            const std::string label =
                "  " + std::string(main_form::kControls[i].kind.name) + " \"" + CaptionOf(i) + "\"";
            const AccessibleInfo button = AccessibleOf(children_[i]);
            // One button without an accessible object loses only its own remaining checks; the
            // loop goes on to the next.
            if (!report_.Check(button.found, label + " has an accessible object"))
                continue;
            report_.Check(button.name == CaptionOf(i), label + ": accessible name \"" + button.name + "\"");
            const main_form::Control& control = main_form::kControls[i];
            CheckRole(report_, button, children_[i], main_form::kWin32Kinds[i], label);
            report_.Check(((button.state & STATE_SYSTEM_FOCUSABLE) != 0) == control.kind.takesFocus,
                          label + (control.kind.takesFocus ? ": can" : ": cannot") + " take the focus (state)");
        }
    }

    void CheckBackgroundPixel()
    {
        ToFront();
        ::RedrawWindow(main_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // In client pixels and not scaled with the layout. It has to lie on bare client area,
        // clear of every control, or the colour read would not be the background's.
        POINT inside{100, 400};
        ::ClientToScreen(main_, &inside);
        COLORREF pixel = CLR_INVALID;
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        WaitUntil(
            [&] {
                // Reads the screen and not the window's own device context, so the colour is what
                // a user sees. Anything lying over the point would be read instead, hence
                // ToFront() above. `pixel` keeps the last reading for the message, also when the
                // wait runs out.
                const HDC screen = ::GetDC(nullptr);
                pixel = ::GetPixel(screen, inside.x, inside.y);
                ::ReleaseDC(nullptr, screen);
                return pixel == face;
            },
            3000);
        char text[64];
        std::snprintf(text, sizeof text, "%06lX, button face %06lX", static_cast<unsigned long>(pixel),
                      static_cast<unsigned long>(face));
        report_.Check(pixel == face, std::string("the client area is painted button-face (") + text + ")");
    }

    void CheckInitialFocus()
    {
        ToFront();
        // Holds only while nothing has been clicked or typed in this run, so it has to precede the
        // checks that press buttons.
        report_.Check(WaitUntil([this] { return FocusIn(main_) == children_[kOk]; }, 3000),
                      "at start the focus is on OK, first in tab order");
    }

    // The box's text, as a screen reader reads it out.
    void CheckBoxAccessibility(HWND box)
    {
        HWND text = nullptr;
        for (HWND child : ChildrenOf(box)) {
            // A message box's icon is a Static control as well, so the class alone would not do:
            // the text must match too. If several controls match, the last one is taken.
            if (::IsWindowVisible(child) && ClassOf(child) == "Static" && TextOf(child) == kSortedText)
                text = child;
        }
        if (!report_.Check(text != nullptr, "the box's text is a static control of its own"))
            return;
        const AccessibleInfo info = AccessibleOf(text);
        if (!report_.Check(info.found, "  it has an accessible object (oleacc, OBJID_CLIENT)"))
            return;
        report_.Check(info.name == kSortedText, "  its accessible name is \"" + info.name + "\"");
        CheckRole(report_, info, text, kBoxText, "  the box's text");
    }

    // Sort array, pressed by `press`, shows the box; `how` dismisses it.
    void SortArrayOnce(const std::string& label, const std::function<void()>& press, Dismiss how,
                       bool fullCheck = false, const char* screenshot = nullptr)
    {
        ToFront();
        // Created before the press and looked at again from within the wait, so that when no box
        // appears the report can tell where the foreground went meanwhile.
        ForegroundLog foreground;
        press();
        const HWND box = run_.WaitForBox(main_, kTimeoutMs, [&foreground] { foreground.Look(); });
        if (!report_.Check(box != nullptr, label + ": a message box owned by the window appears")) {
            report_.Note("  " + DescribeDesktop(main_));
            report_.Note("  the foreground after the press: " +
                         (foreground.Changes().empty() ? std::string("unchanged") : foreground.Changes()));
            return;
        }
        // A modal box disables its owner; this is what keeps clicks from reaching the window's
        // buttons while the box is open.
        report_.Check(!::IsWindowEnabled(main_), label + ": the window is disabled while the box is up");
        BoxContents contents;
        // Reads the box again until it has at least one button and one text. `contents` is
        // assigned on each try, so after a timeout the checks below still judge and print the last
        // reading.
        WaitUntil([&] { return !(contents = ReadBox(box)).buttons.empty() && !contents.texts.empty(); }, 3000);
        report_.Check(HasText(contents, [](const std::string& text) { return text == kSortedText; }),
                      label + ": the box says \"Array is sorted.\" " + Quoted(contents.texts));
        if (fullCheck) {
            CheckBoxAccessibility(box);
            report_.Check(contents.title.empty(), "the box's title is empty (\"" + contents.title + "\")");
            report_.Check(contents.buttons == std::vector<std::string>{"OK"},
                          "the box has exactly one button, OK " + Quoted(contents.buttons));
            report_.Check(!contents.icon, "the box shows no icon");
        }
        if (screenshot) {
            ::Sleep(300);
            report_.Note(std::string(SaveScreenshot(screenshot) ? "saved " : "could not save ") + screenshot);
        }
        DismissBox(box, how);
        // Destroyed or merely hidden both count as gone.
        const bool gone = WaitUntil([&] { return !::IsWindow(box) || !::IsWindowVisible(box); });
        // Waits for the window to be enabled only once the box has gone. The next press depends on
        // this, since a disabled window takes no mouse or keyboard input.
        report_.Check(gone && WaitUntil([this] { return ::IsWindowEnabled(main_) != 0; }),
                      label + ": " + Name(how) + " dismisses the box and the window is enabled again");
    }

    void ClickSortArrayRepeatedly()
    {
        // Each round also shows that the window still works after the previous way of dismissing
        // the box. Only the first round examines the box in full and takes its picture.
        const Dismiss ways[] = {Dismiss::ClickOk, Dismiss::Enter, Dismiss::Space, Dismiss::Escape,
                                Dismiss::TitleBarClose};
        int n = 0;
        for (Dismiss how : ways) {
            ++n;
            SortArrayOnce(
                "click " + std::to_string(n) + " on Sort array", [this] { Click(children_[kSortArray]); }, how, n == 1,
                n == 1 ? "box.bmp" : nullptr);
        }
        // UseKeyboard() starts its walk from this focus, so it has to run after this method.
        report_.Check(WaitUntil([this] { return FocusIn(main_) == children_[kSortArray]; }, 3000),
                      "after the box the focus is back on Sort array");
    }

    // Tab round the ring and back, then Sort array by Space and by Enter
    // with the box dismissed by each key that can; no mouse at all.
    void UseKeyboard()
    {
        struct Step {
            bool shift;
            std::size_t focus; // expected afterwards
        };
        // From Sort array: forward round the ring of the controls that take
        // the focus, in tab order, then back round it.
        std::vector<Step> steps;
        for (const bool forward : {true, false}) {
            std::size_t at = kSortArray;
            // The walk starts and ends on Sort array, so the condition is tested after the step:
            // tested before, it would stop at once. In a ring of three controls this gives three
            // Tabs and then three Shift+Tabs, six steps, and both halves end on Sort array. It
            // ends only because Sort array is itself in the ring.
            do {
                at = main_form::NextFocus(at, forward);
                steps.push_back({!forward, at});
            } while (at != kSortArray);
        }
        ToFront();
        report_.Check(WaitUntil([this] { return FocusIn(main_) == children_[kSortArray]; }, 3000),
                      "before Tab the focus is on \"" + CaptionOf(kSortArray) + "\"");
        for (const Step& step : steps) {
            PressKey(VK_TAB, step.shift);
            const HWND expected = children_[step.focus];
            const bool moved = WaitUntil([&] { return FocusIn(main_) == expected; }, 3000);
            // A failed step does not stop the walk. The next key starts from wherever the focus
            // really is, so one lost Tab can make the steps after it fail as well.
            if (!report_.Check(moved, std::string(step.shift ? "Shift+Tab" : "Tab") + " moves the focus to \"" +
                                          CaptionOf(step.focus) + "\""))
                report_.Note("  " + DescribeDesktop(main_));
            // The focused button alone looks like the default, as in a
            // dialog; its window procedure sets that as the focus arrives.
            // A control whose kind is not drawn so leaves every one plain.
            const bool drawnDefault = main_form::kWin32Kinds[step.focus].defaultWhenFocused;
            const bool defaultFollows = WaitUntil(
                [&] {
                    // Looks at every control, not just the focused one, so a button that kept the
                    // default look after losing the focus is caught. Where drawnDefault is false,
                    // the expected value is false for all of them.
                    for (std::size_t i = 0; i < kControlCount; ++i) {
                        // The button type is a number in the low bits, not a set of flags, so it
                        // is masked and compared whole. BS_AUTOCHECKBOX is 3 and shares a bit with
                        // BS_DEFPUSHBUTTON, which is 1: testing that bit alone would take a check
                        // box for a default button.
                        const bool isDefault = (StyleOf(children_[i]) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
                        if (isDefault != (i == step.focus && drawnDefault))
                            return false;
                    }
                    return true;
                },
                3000);
            report_.Check(defaultFollows, drawnDefault ? "  and only that control is drawn as the default"
                                                       : "  and no control is drawn as the default");
            // A screen reader follows the focus through the buttons' state.
            // That state is read from the foreground window's focus, which
            // after a box can come back to the window a little after the
            // window's own focus has moved.
            const bool focusedState = WaitUntil(
                [&] {
                    // Exactly one control may report the focus: both a missing state on the new
                    // one and a stale state on the old one keep the wait going.
                    for (std::size_t i = 0; i < kControlCount; ++i) {
                        const bool focused = (AccessibleOf(children_[i]).state & STATE_SYSTEM_FOCUSED) != 0;
                        if (focused != (i == step.focus))
                            return false;
                    }
                    return true;
                },
                3000);
            report_.Check(focusedState, "  and only that button's accessible state is focused");
        }

        struct BoxCase {
            const char* name;
            WORD press;
            Dismiss how;
        };
        // The key that dismisses the box differs from the one that opened it in each case, and
        // Space opens it twice so that two ways of dismissing follow it.
        const BoxCase cases[] = {
            {"Space on the focused Sort array", VK_SPACE, Dismiss::Enter},
            {"Enter on the focused Sort array", VK_RETURN, Dismiss::Space},
            {"Space again on the focused Sort array", VK_SPACE, Dismiss::Escape},
        };
        for (const BoxCase& box : cases) {
            SortArrayOnce(
                box.name, [&box] { PressKey(box.press); }, box.how);
            // Also what the next case needs: its key goes to whichever button has the focus.
            report_.Check(WaitUntil([this] { return FocusIn(main_) == children_[kSortArray]; }, 3000),
                          "  then the focus is back on Sort array, for the keyboard to go on");
        }
    }

    // Anchored top and right: at each size the buttons keep their distance
    // to the right edge, their top and their size.
    void Resize()
    {
        RECT frame;
        ::GetWindowRect(main_, &frame);
        // SetWindowPos() takes the outer size, so the frame's share is worked out once and added
        // to each client size. With an outer width of 816 and a client width of 800 the extra is
        // 16, and a client width of 900 is asked for as 916. This holds only if the client area
        // still has the layout's size on entry.
        const int extraWidth = (frame.right - frame.left) - layout_.client.cx;
        const int extraHeight = (frame.bottom - frame.top) - layout_.client.cy;
        for (const ResizeStep& step : layout_.resizes) {
            const SIZE size = step.client;
            ::SetWindowPos(main_, nullptr, 0, 0, size.cx + extraWidth, size.cy + extraHeight,
                           SWP_NOMOVE | SWP_NOZORDER);
            const std::string name = SizeName(size);
            // Declared outside the lambda so that the message can show the last size seen, also
            // when the wait fails.
            SIZE client{};
            // Steady: the window manager's late answer to the step before
            // can still size the window back for a moment.
            const bool resized = WaitUntilSteady(
                [&] {
                    client = ClientSizeOf(main_);
                    return client.cx == size.cx && client.cy == size.cy;
                },
                300);
            if (!report_.Check(resized, "the client area resizes to " + name + " (" + SizeName(client) + ")")) {
                report_.Note("  " + DescribeDesktop(main_));
                // The expected positions are derived from the requested size, so they mean nothing
                // when the window did not take it.
                continue;
            }
            for (std::size_t i = 0; i < kControlCount; ++i) {
                const RECT& base = layout_.controls[i];
                // With a design width of 800 and a new width of 900 the shift is 100, and a button
                // from 700 to 780 is expected from 800 to 880. A narrower window gives a negative
                // shift and moves the buttons left.
                const int shift = size.cx - layout_.client.cx;
                const RECT expected{base.left + shift, base.top, base.right + shift, base.bottom};
                RECT bounds{};
                const bool placed = WaitUntil(
                    [&] {
                        bounds = BoundsIn(children_[i], main_);
                        // The slack covers the horizontal position only; top and bottom must match
                        // exactly, since a change of height must not move the buttons.
                        return std::abs(bounds.left - expected.left) <= step.slack &&
                               std::abs(bounds.right - expected.right) <= step.slack && bounds.top == expected.top &&
                               bounds.bottom == expected.bottom;
                    },
                    3000);
                report_.Check(placed, std::string("  at ") + name + " \"" + CaptionOf(i) + "\" is at " +
                                          Describe(bounds) + ", expected " + Describe(expected) +
                                          (step.slack ? " within " + std::to_string(step.slack) + " px" : ""));
            }
        }
    }

    void Screenshot(const char* path)
    {
        ToFront();
        ::Sleep(300);
        // A picture that cannot be saved is noted and not checked.
        report_.Note(std::string(SaveScreenshot(path) ? "saved " : "could not save ") + path);
    }

    // Ends the program with `end` and checks that it exits with 0.
    void End(const std::string& how, const std::function<void(MainRun&)>& end)
    {
        // `end` may send a key, which needs the window in front. Afterwards the window is expected
        // to be gone and its handles are of no more use, so nothing else may be called on this
        // object.
        ToFront();
        end(*this);
        const long code = run_.WaitForExit();
        report_.Check(code == 0, how + " ends the program with exit code 0 (" + std::to_string(code) + ")");
    }

    HWND Window() const { return main_; }
    HWND Button(std::size_t index) const { return children_[index]; }

    // The keyboard goes to the foreground window: one that does not come
    // to the front says so, and what is in front instead.
    void ToFront()
    {
        // Does not stop the run: the note explains the failures that may follow, and the caller
        // goes on to its own checks.
        if (!BringToFront(main_))
            report_.Note("the window did not come to the front and stay there within 5 s: " + DescribeDesktop(main_));
    }

private:
    Report& report_;
    Run run_;
    const Layout& layout_;
    HWND main_ = nullptr;
    std::array<HWND, kControlCount> children_{};
};

} // namespace

namespace {

// The window, its box, the keyboard and resizing in one run, ended by Cancel.
void WholeWindowRun(Report& report, const std::string& program, const Layout& layout, const char* screenshot)
{
    MainRun main(report, program, layout);
    if (!main.Start("run 1"))
        return;
    main.CheckWindow();
    // Comes before any input to the window, as the focus is still where the program put it.
    main.CheckInitialFocus();
    main.CheckTextScale();
    main.CheckAccessibility();
    main.CheckBackgroundPixel();
    if (screenshot)
        main.Screenshot(screenshot);
    main.ClickSortArrayRepeatedly();
    main.UseKeyboard();
    // Last before the end, because it leaves the window at the size of its final step, while
    // CheckWindow() compares with the design size and CheckBackgroundPixel() uses a fixed point.
    main.Resize();
    main.End("run 1: a click on Cancel", [](MainRun& run) { Click(run.Button(kCancel)); });
}

} // namespace

void InstalledProgramRun(Report& report, const std::string& program, const Layout& layout)
{
    // Without a name there is no picture of the main window. The box is still saved as box.bmp,
    // since ClickSortArrayRepeatedly() names that file itself.
    WholeWindowRun(report, program, layout, nullptr);
}

void DesignResolutionRuns(Report& report, const std::string& program, const Layout& layout)
{
    WholeWindowRun(report, program, layout, "window.bmp");

    struct Ending {
        const char* name;
        std::function<void(MainRun&, const std::string& label)> end;
    };
    // A key goes to the focused button: before each key, the focus is on
    // the button the key is meant for.
    const auto focusIsOn = [&report](MainRun& run, std::size_t button, const std::string& label) {
        // The outcome is only reported: the key is pressed even if the focus is elsewhere, and the
        // exit code then shows what came of it.
        report.Check(WaitUntil([&] { return FocusIn(run.Window()) == run.Button(button); }, 3000),
                     label + ": the focus is on \"" + CaptionOf(button) + "\" before the key");
    };
    // The close request is posted, not sent, so that call returns without waiting for the program
    // to handle it; End() does the waiting.
    const Ending endings[] = {
        {"a click on OK", [](MainRun& run, const std::string&) { Click(run.Button(kOk)); }},
        {"Enter on the first-focused OK",
         [&focusIsOn](MainRun& run, const std::string& label) {
             focusIsOn(run, kOk, label);
             PressKey(VK_RETURN);
         }},
        {"Tab to Cancel, then Space",
         [&focusIsOn](MainRun& run, const std::string& label) {
             const std::vector<std::size_t> walk = main_form::FocusWalk(main_form::FirstFocus(), kCancel, true);
             // The walk includes both its ends, and Tab is pressed on all but the last. For a walk
             // of OK and Cancel that is one Tab, on OK, before Space goes to Cancel. Writing n + 1
             // on the left keeps an empty walk from wrapping round, as size() - 1 would.
             for (std::size_t n = 0; n + 1 < walk.size(); ++n) {
                 focusIsOn(run, walk[n], label);
                 PressKey(VK_TAB);
             }
             focusIsOn(run, kCancel, label);
             PressKey(VK_SPACE);
         }},
        {"the title bar's close (WM_SYSCOMMAND SC_CLOSE)",
         [](MainRun& run, const std::string&) { ::PostMessageA(run.Window(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    // Run 1 was the whole-window run above, so the four endings are labelled run 2 to run 5.
    int n = 1;
    for (const Ending& ending : endings) {
        const std::string label = "run " + std::to_string(++n);
        // Each ending uses up its process, so every one gets a fresh run. A failed start skips
        // that ending alone.
        MainRun main(report, program, layout);
        if (main.Start(label))
            main.End(label + ": " + ending.name, [&](MainRun& run) { ending.end(run, label); });
    }

    BadFormRun(report, BesideThisProgram("SortDemo_badform.exe"));
}

void ScaledRun(Report& report, const std::string& program, const Layout& layout)
{
    // Built from the number up: GCC 12 sees a false overlap in `"at " + string`.
    const std::string dpi = std::to_string(layout.dpi);
    const std::string label = std::string("at ") + dpi + " dpi";
    // At 144 dpi the pictures are window-144dpi.bmp and box-144dpi.bmp, so runs at different
    // scales do not overwrite each other's.
    const std::string suffix = std::string("-") + dpi + "dpi.bmp";
    MainRun main(report, program, layout);
    if (!main.Start(label))
        return;
    main.CheckWindow();
    main.CheckTextScale();
    main.Screenshot(("window" + suffix).c_str());
    // The temporary string behind the file name lives until this call returns, which is enough
    // because SortArrayOnce() does not keep the pointer. Escape leaves the main window enabled
    // again for the resizing that follows.
    main.SortArrayOnce(
        label + ", a click on Sort array", [&main] { Click(main.Button(kSortArray)); }, Dismiss::Escape, false,
        ("box" + suffix).c_str());
    main.Resize();
    main.End(label + ": a click on Cancel", [](MainRun& run) { Click(run.Button(kCancel)); });
}

} // namespace driver
