#include "WebForm.h"

#include "WebPage.h"
#include "WebStyle.h"
#include "WebToolkit.h"

namespace ui::web {

WebButtonPeer::WebButtonPeer(WebToolkit& toolkit, const WebFormPeer& form, backend::ButtonEvents& events)
    : toolkit_(toolkit), events_(events), id_(sortdemo_button_create(form.PageId()))
{
    toolkit_.Register(*this);
}

WebButtonPeer::~WebButtonPeer()
{
    toolkit_.Unregister(*this);
    sortdemo_button_destroy(id_);
}

void WebButtonPeer::SetBounds(const TRect& bounds)
{
    sortdemo_button_set_bounds(id_, bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

void WebButtonPeer::SetCaption(const std::string& caption)
{
    sortdemo_button_set_caption(id_, caption.data(), caption.size());
}

void WebButtonPeer::SetFocus()
{
    sortdemo_button_focus(id_);
}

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

void WebFormPeer::SetCaption(const std::string& caption)
{
    sortdemo_form_set_caption(id_, caption.data(), caption.size());
}

void WebFormPeer::SetClientSize(TSize size)
{
    sortdemo_form_set_client_size(id_, size.Width, size.Height);
}

void WebFormPeer::SetColor(TColor color)
{
    color_ = color;
    ApplyColors();
}

void WebFormPeer::SetFont(const TFont& font, int pixelsPerInch)
{
    sortdemo_form_set_font(id_, font.Name.data(), font.Name.size(), ToCssPixels(font.Height, pixelsPerInch),
                           font.Style.Contains(fsBold), font.Style.Contains(fsItalic), font.Style.Contains(fsUnderline),
                           font.Style.Contains(fsStrikeOut));
    fontColor_ = font.Color;
    ApplyColors();
}

void WebFormPeer::ApplyColors()
{
    sortdemo_form_set_colors(id_, ToCssColor(color_).c_str(), ToCssColor(fontColor_).c_str());
}

std::unique_ptr<backend::ButtonPeer> WebFormPeer::CreateButton(backend::ButtonEvents& events)
{
    return std::make_unique<WebButtonPeer>(toolkit_, *this, events);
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
