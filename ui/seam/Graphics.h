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
