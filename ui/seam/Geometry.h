/*
 * Plain integer rectangle and size values, zero by default and equal when all their members match.
 */
#pragma once

namespace ui {

struct TRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    friend bool operator==(const TRect&, const TRect&) = default;
};

struct TSize {
    int Width = 0;
    int Height = 0;

    friend bool operator==(const TSize&, const TSize&) = default;
};

} // namespace ui
