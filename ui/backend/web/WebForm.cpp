/*
 * Drives one window of the page and converts between the form's units and CSS pixels. Sizes set by
 * the program go out through Scale(), and sizes from the user come back through it into client_.
 * Both colours are kept here because the page takes them as a pair, though SetColor and SetFont
 * each bring one.
 */
#include "WebForm.h"

#include "WebPage.h"
#include "WebStyle.h"
#include "WebToolkit.h"

namespace ui::web {

WebFormPeer::WebFormPeer(WebToolkit& toolkit, backend::FormEvents& events)
    : toolkit_(toolkit), events_(events), id_(sortdemo_form_create())
{
    toolkit_.Register(*this);
}

WebFormPeer::~WebFormPeer()
{
    toolkit_.Unregister(*this);
    sortdemo_form_destroy(id_);
}

PageScale WebFormPeer::Scale() const
{
    return {pixelsPerInch_, toolkit_.PagePixelsPerInch()};
}

void WebFormPeer::SetCaption(const std::string& caption)
{
    sortdemo_form_set_caption(id_, caption.data(), caption.size());
}

void WebFormPeer::SetClientSize(TSize size)
{
    client_ = size;
    sortdemo_form_set_client_size(id_, ToPagePixels(size.Width, Scale()), ToPagePixels(size.Height, Scale()));
}

void WebFormPeer::PageResized(int width, int height) noexcept
{
    // Kept so that a later change of resolution sends the user's size again. With the form at 96
    // and the page at 144, 300 CSS pixels are stored as 200.
    client_ = {FromPagePixels(width, Scale()), FromPagePixels(height, Scale())};
    events_.NativeResized(client_);
}

void WebFormPeer::SetColor(TColor color)
{
    color_ = color;
    ApplyColors();
}

void WebFormPeer::SetFont(const TFont& font, int pixelsPerInch)
{
    // Takes the resolution passed in, since pixelsPerInch_ still holds the previous one.
    const CssFont css = ToCssFont(font, {pixelsPerInch, toolkit_.PagePixelsPerInch()});
    sortdemo_form_set_font(id_, css.family.data(), css.family.size(), css.pixels, css.cellHeight, css.bold, css.italic,
                           css.underline, css.strikeOut);
    fontColor_ = font.Color;
    ApplyColors();
    // The form's resolution is the unit of its sizes too.
    const int resolution = pixelsPerInch > 0 ? pixelsPerInch : 96;
    if (resolution != pixelsPerInch_) {
        // Set before the two calls below, which both scale by it.
        pixelsPerInch_ = resolution;
        SetClientSize(client_);
        toolkit_.PlaceControls(*this);
    }
}

void WebFormPeer::ApplyColors()
{
    sortdemo_form_set_colors(id_, ToCssColor(color_).c_str(), ToCssColor(fontColor_).c_str());
}

void WebFormPeer::Show()
{
    sortdemo_form_show(id_);
}

void WebFormPeer::Hide()
{
    sortdemo_form_hide(id_);
}

} // namespace ui::web
