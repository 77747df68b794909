#pragma once

#include <cstdint>
#include <string>

namespace ui {

// A colour: 0x00BBGGRR, or a system colour index with the high byte 0xFF.
using TColor = std::int32_t;

inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000);
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;

constexpr bool IsSystemColor(TColor color)
{
    return (color & clSystemColor) == clSystemColor;
}
constexpr int SystemColorIndex(TColor color)
{
    return color & 0xFF;
}

// Windows 10's default for each system colour index, 0xRRGGBB, from
// COLOR_SCROLLBAR (0) to COLOR_MENUBAR (30): what a platform with no colour
// of its own for a role shows. An index Windows does not define (25, or
// above 30) is black, as GetSysColor answers for one.
constexpr std::uint32_t WindowsDefaultSystemColor(int index)
{
    constexpr std::uint32_t kColors[] = {
        0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
        0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969,
        0xE3E3E3, 0x000000, 0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
    };
    return index >= 0 && index < static_cast<int>(sizeof kColors / sizeof kColors[0]) ? kColors[index] : 0x000000;
}
// Whether Windows defines a system colour of that index.
constexpr bool IsKnownSystemColorIndex(int index)
{
    return index >= 0 && index <= 30 && index != 25;
}

// The character sets a form description names (ANSI_CHARSET,
// DEFAULT_CHARSET), with Windows' values. Not spelt as Windows spells them:
// <wingdi.h> defines those names as macros.
inline constexpr int kAnsiCharset = 0;
inline constexpr int kDefaultCharset = 1;

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

class TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr void Include(TFontStyle style) { bits_ = static_cast<std::uint8_t>(bits_ | (1u << style)); }
    constexpr bool Contains(TFontStyle style) const { return (bits_ & (1u << style)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    friend constexpr bool operator==(TFontStyles, TFontStyles) = default;

private:
    std::uint8_t bits_ = 0;
};

// Height below zero is the character height in pixels at the form's
// PixelsPerInch; above zero it is the cell height, internal leading included.
struct TFont {
    std::string Name = "Tahoma";
    int Height = -11;
    int Charset = kDefaultCharset;
    TColor Color = clWindowText;
    TFontStyles Style;

    friend bool operator==(const TFont&, const TFont&) = default;
};

} // namespace ui
