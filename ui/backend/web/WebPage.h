#pragma once

// The page's side of the back end, written in JavaScript (web_page.js) and
// linked in as an emscripten library. Windows, controls and boxes are DOM
// elements that these functions name by small integer ids; 0 is none.
// Texts go as bytes and a length, in the program's Windows-1252
// (ui/seam/Text.h), which the page reads; CSS names and kinds are ASCII.

#include <cstddef>

namespace ui::web {

enum PageEventKind : int {
    kPageClick = 1,  // target: a control
    kPageResize = 2, // target: a window; width and height: its new client size
    kPageClose = 3,  // target: a window, whose title bar's close button was pressed
};

// What sortdemo_page_wait_event writes: four 32-bit integers.
struct PageEvent {
    int kind;
    int target;
    int width;
    int height;
};

} // namespace ui::web

// None of them throws into the program. Declared so, a call made while the
// caller has locals to destroy goes to the page directly, not through the
// loader's trampolines for C++ exceptions (invoke_*): from those, a call
// that waits could not suspend the program (the trampolines reach the code
// unwrapped, direct_table_calls.js).
extern "C" {

// The page's resolution, CSS pixels to the inch as it lays windows out (96,
// or 144 on a touch screen); 0 when there is no document to draw in (a
// worker, or node).
int sortdemo_page_open() noexcept;
void sortdemo_page_close() noexcept;

int sortdemo_form_create() noexcept;
void sortdemo_form_destroy(int form) noexcept;
void sortdemo_form_set_caption(int form, const char* caption, std::size_t length) noexcept;
void sortdemo_form_set_client_size(int form, int width, int height) noexcept;
// CSS colours, as text.
void sortdemo_form_set_colors(int form, const char* background, const char* foreground) noexcept;
// `pixels` is the font size, or with `cellHeight` the cell height, in CSS pixels.
void sortdemo_form_set_font(int form, const char* family, std::size_t length, int pixels, int cellHeight, int bold,
                            int italic, int underline, int strikeOut) noexcept;
void sortdemo_form_show(int form) noexcept;
void sortdemo_form_hide(int form) noexcept;

// `kind` names the element it is (web_page.js: SortDemoPage.kinds).
int sortdemo_control_create(int form, const char* kind) noexcept;
void sortdemo_control_destroy(int control) noexcept;
void sortdemo_control_set_bounds(int control, int left, int top, int width, int height) noexcept;
void sortdemo_control_set_caption(int control, const char* caption, std::size_t length) noexcept;
// Any other field of the control's state that the element shows: `field`
// names it (web_page.js: SortDemoPage.fields), `value` is a number, or a
// flag as 0 or 1.
void sortdemo_control_set(int control, const char* field, int value) noexcept;
void sortdemo_control_focus(int control) noexcept;

// Suspend the program (ASYNCIFY) until the user acts, or until the box is
// dismissed; the rest of the page goes on meanwhile.
void sortdemo_page_wait_event(ui::web::PageEvent* event) noexcept;
// The next event the page holds, without waiting: 0 when it holds none.
int sortdemo_page_take_event(ui::web::PageEvent* event) noexcept;
void sortdemo_page_show_box(int owner, const char* title, std::size_t titleLength, const char* text,
                            std::size_t textLength, int error) noexcept;
}
