/*
 * Ties one page element to a control's peer: construction creates and registers it, Apply sends
 * the page what changed since the last state, and destruction ends the events before the element
 * goes.
 */
#include "WebControl.h"

#include "WebForm.h"
#include "WebPage.h"
#include "WebStyle.h"
#include "WebToolkit.h"

#include <utility>

namespace ui::web {

WebControlPeer::WebControlPeer(const WebFormPeer& form, const char* kind)
    : form_(form), toolkit_(form.Toolkit()), id_(sortdemo_control_create(form.PageId(), kind))
{
    // Register files the peer under PageId(), so id_ has to be set first.
    toolkit_.Register(*this);
}

WebControlPeer::~WebControlPeer()
{
    toolkit_.Unregister(*this);
    sortdemo_control_destroy(id_);
}

void WebControlPeer::Apply(const backend::ControlState& state)
{
    const std::optional<backend::ControlState> before = std::exchange(state_, state);
    const backend::ControlChange change{*state_, before ? &*before : nullptr};
    if (change.Changed(&backend::ControlState::bounds))
        Place();
    if (change.Changed(&backend::ControlState::caption))
        sortdemo_control_set_caption(id_, state_->caption.data(), state_->caption.size());
    ApplyOwn(change);
}

void WebControlPeer::Place()
{
    // PlaceControls can reach a registered control that has had no Apply yet and so no bounds.
    if (!state_)
        return;
    const TRect page = ToPageRect(state_->bounds, form_.Scale());
    sortdemo_control_set_bounds(id_, page.Left, page.Top, page.Width, page.Height);
}

void WebControlPeer::SetFocus()
{
    sortdemo_control_focus(id_);
}

} // namespace ui::web
