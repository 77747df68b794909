#include "Win32Graphics.h"

#include "ui/seam/Exception.h"

namespace ui::win32 {

UniqueFont ToNativeFont(const TFont& font, const DpiScale& scale)
{
    // A height below zero is the characters' height, above zero the cell's;
    // MulDiv rounds both away from zero alike.
    UniqueFont created(::CreateFontW(scale.ToDevice(font.Height), 0, 0, 0,
                                     font.Style.Contains(fsBold) ? FW_BOLD : FW_NORMAL, font.Style.Contains(fsItalic),
                                     font.Style.Contains(fsUnderline), font.Style.Contains(fsStrikeOut),
                                     static_cast<DWORD>(font.Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Wide(font.Name).c_str()));
    if (!created)
        throw Exception(LastErrorMessage("cannot create the font \"" + font.Name + "\""));
    return created;
}

COLORREF ToColorRef(TColor color)
{
    // TColor and COLORREF share the layout 0x00BBGGRR.
    return IsSystemColor(color) ? ::GetSysColor(SystemColorIndex(color)) : static_cast<COLORREF>(color);
}

} // namespace ui::win32
