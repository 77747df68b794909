/*
 * Sends a message box request to the application's toolkit, with null texts made empty; without a
 * toolkit the answer is 0.
 */
#include "ui/core/WinApiShim.h"

#include "ui/core/Application.h"

int MessageBoxA(HWND hWnd, const char* lpText, const char* lpCaption, unsigned int)
{
    ui::backend::Toolkit* toolkit = ui::Application ? ui::Application->Toolkit() : nullptr;
    if (!toolkit)
        return 0;
    const auto owner = reinterpret_cast<ui::backend::WindowId>(hWnd);
    return toolkit->ShowMessage(owner, lpText ? lpText : "", lpCaption ? lpCaption : "") ? IDOK : 0;
}
