#include "WebControl.h"

#include "WebForm.h"
#include "WebPage.h"
#include "WebStyle.h"
#include "WebToolkit.h"

namespace ui::web {

WebControlPeer::WebControlPeer(const WebFormPeer& form, const char* kind)
    : form_(form), toolkit_(form.Toolkit()), id_(sortdemo_control_create(form.PageId(), kind))
{
    toolkit_.Register(*this);
}

WebControlPeer::~WebControlPeer()
{
    toolkit_.Unregister(*this);
    sortdemo_control_destroy(id_);
}

void WebControlPeer::SetBounds(const TRect& bounds)
{
    bounds_ = bounds;
    Place();
}

void WebControlPeer::Place()
{
    const TRect page = ToPageRect(bounds_, form_.Scale());
    sortdemo_control_set_bounds(id_, page.Left, page.Top, page.Width, page.Height);
}

void WebControlPeer::SetCaption(const std::string& caption)
{
    sortdemo_control_set_caption(id_, caption.data(), caption.size());
}

void WebControlPeer::SetFocus()
{
    sortdemo_control_focus(id_);
}

} // namespace ui::web
