#pragma once

// The seam's 8-bit texts are Windows-1252 (Seam.h says why). The
// conversions every back end makes between them and its toolkit's Unicode
// strings, written once.

#include <array>
#include <string>
#include <string_view>

namespace ui {

// The character that the byte `byte` stands for in Windows-1252. The five
// bytes the code page leaves undefined stand for the control characters of
// the same value, as Windows' own conversion has it.
constexpr char16_t Windows1252Character(unsigned char byte)
{
    constexpr std::array<char16_t, 32> k80To9F = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    return byte >= 0x80 && byte <= 0x9F ? k80To9F[byte - 0x80] : static_cast<char16_t>(byte);
}

inline std::u16string Utf16FromWindows1252(std::string_view text)
{
    std::u16string converted;
    converted.reserve(text.size());
    for (const char byte : text)
        converted += Windows1252Character(static_cast<unsigned char>(byte));
    return converted;
}

inline std::string Utf8FromWindows1252(std::string_view text)
{
    std::string converted;
    converted.reserve(text.size());
    for (const char byte : text) {
        const char16_t c = Windows1252Character(static_cast<unsigned char>(byte));
        if (c < 0x80) {
            converted += static_cast<char>(c);
        } else if (c < 0x800) {
            converted += static_cast<char>(0xC0 | (c >> 6));
            converted += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            converted += static_cast<char>(0xE0 | (c >> 12));
            converted += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            converted += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return converted;
}

// The byte of `c` in Windows-1252; '?' for a character the code page lacks.
constexpr char Windows1252Byte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (unsigned byte = 0x80; byte <= 0x9F; ++byte) {
        if (Windows1252Character(static_cast<unsigned char>(byte)) == c)
            return static_cast<char>(byte);
    }
    return '?';
}

// A character outside the basic plane (a surrogate pair) is one '?'.
inline std::string Windows1252FromUtf16(std::u16string_view text)
{
    std::string converted;
    converted.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        converted += Windows1252Byte(c);
    }
    return converted;
}

// A malformed sequence is one '?' per byte that cannot start a character.
inline std::string Windows1252FromUtf8(std::string_view text)
{
    std::string converted;
    converted.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool whole = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            whole = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!whole) {
            converted += '?';
            ++i;
            continue;
        }
        converted += Windows1252Byte(c);
        i += length;
    }
    return converted;
}

} // namespace ui
