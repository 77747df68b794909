/*
 * Reads a message box through its child windows and closes it as a user would. ReadBox sorts the
 * visible children into a BoxContents, which HasText then searches and whose lists Quoted prints.
 * CheckRole reports on a control's accessible role, turning to IsOfKind when oleacc names only the
 * generic one. DismissBox needs the box in front before it sends a key, and it returns without
 * waiting for the box to go, so a caller must wait for that itself.
 */
#include "tests/e2e/windows/MessageBoxes.h"

#include <oleacc.h>

namespace driver {

bool IsOfKind(HWND window, const main_form::Win32Kind& kind)
{
    return ClassOf(window) == kind.windowClass && kind.HasStyle(StyleOf(window));
}

void CheckRole(Report& report, const AccessibleInfo& info, HWND window, const main_form::Win32Kind& kind,
               const std::string& label)
{
    const std::string roleName(kind.roleName);
    if (info.role == kind.role) {
        report.Check(true, label + ": accessible role " + roleName);
    } else if (info.role == ROLE_SYSTEM_CLIENT) {
        // The generic role proves nothing by itself, so this check passes only if both the class
        // and the style match the kind.
        report.Check(IsOfKind(window, kind),
                     label + ": oleacc gives only the generic ROLE_SYSTEM_CLIENT, so by class and style instead: a " +
                         std::string(kind.windowClass) + " of its kind's style, which is " + roleName +
                         " on Windows (" + ClassOf(window) + ")");
    } else {
        report.Check(false, label + ": accessible role " + std::to_string(info.role) + ", expected " + roleName + " (" +
                                std::to_string(kind.role) + ")");
    }
}

BoxContents ReadBox(HWND box)
{
    BoxContents contents;
    contents.title = TextOf(box);
    for (HWND child : ChildrenOf(box)) {
        if (!::IsWindowVisible(child))
            continue;
        const std::string className = ClassOf(child);
        if (className == "Button") {
            contents.buttons.push_back(TextOf(child));
        } else if (className == "Static") {
            // The static type is a number in the low bits, not a set of flags, so it is masked and
            // compared whole. SS_ICON is 3, which shares bits with SS_CENTER (1) and SS_RIGHT (2).
            if ((StyleOf(child) & SS_TYPEMASK) == SS_ICON)
                contents.icon = contents.icon || ::SendMessageA(child, STM_GETICON, 0, 0) != 0;
            else if (!TextOf(child).empty())
                contents.texts.push_back(TextOf(child));
        }
    }
    return contents;
}

bool HasText(const BoxContents& box, const std::function<bool(const std::string&)>& match)
{
    for (const std::string& text : box.texts) {
        if (match(text))
            return true;
    }
    return false;
}

std::string Quoted(const std::vector<std::string>& items)
{
    std::string joined;
    // OK and Cancel become ["OK", "Cancel"]; an empty list becomes [].
    for (const std::string& item : items)
        joined += (joined.empty() ? "\"" : ", \"") + item + "\"";
    return "[" + joined + "]";
}

const char* Name(Dismiss how)
{
    switch (how) {
    case Dismiss::ClickOk:
        return "a click on its OK";
    case Dismiss::Enter:
        return "Enter";
    case Dismiss::Space:
        return "Space";
    case Dismiss::Escape:
        return "Esc";
    case Dismiss::TitleBarClose:
        return "the close button of its title bar";
    }
    return "?";
}

void DismissBox(HWND box, Dismiss how)
{
    BringToFront(box);
    switch (how) {
    case Dismiss::ClickOk:
        for (HWND child : ChildrenOf(box)) {
            // The caption must be exactly OK; if no visible button has it, nothing is clicked.
            if (ClassOf(child) == "Button" && ::IsWindowVisible(child) && TextOf(child) == "OK")
                Click(child);
        }
        break;
    case Dismiss::Enter:
        PressKey(VK_RETURN);
        break;
    case Dismiss::Space:
        PressKey(VK_SPACE);
        break;
    case Dismiss::Escape:
        PressKey(VK_ESCAPE);
        break;
    // Posted, not sent, so the call does not wait for the box to handle it.
    case Dismiss::TitleBarClose:
        ::PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
}

} // namespace driver
