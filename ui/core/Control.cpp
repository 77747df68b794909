/*
 * Keeps a control's bounds, anchors and caption whether or not a native peer exists; a new peer is
 * given the stored values, and later changes are passed on as they come. SetBounds, SetAnchors and
 * SetParent retake the anchor reference. ParentResized only reads it, so each resize is worked out
 * from the same reference and not from the previous result.
 */
#include "ui/core/Control.h"

#include "ui/core/Form.h"

namespace ui {

TControl::~TControl()
{
    // The native control goes first, while it is still on its parent.
    peer_.reset();
    // Takes the control off its form's list, so that the form keeps no pointer to a freed control.
    SetParent(nullptr);
}

void TControl::CreateHandle(backend::FormPeer& parent)
{
    if (peer_)
        return;
    peer_ = CreatePeer(parent);
    peer_->SetCaption(caption_);
    peer_->SetBounds(bounds_);
}

void TControl::SetFocus()
{
    if (peer_)
        peer_->SetFocus();
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    Place({left, top, width, height});
    UpdateAnchorRules();
}

void TControl::SetAnchors(TAnchors anchors)
{
    anchors_ = anchors;
    UpdateAnchorRules();
}

void TControl::SetCaption(std::string caption)
{
    caption_ = std::move(caption);
    if (peer_)
        peer_->SetCaption(caption_);
}

void TControl::SetParent(TForm* parent)
{
    if (parent == parent_)
        return;
    if (parent_)
        parent_->RemoveControl(*this);
    parent_ = parent;
    if (parent_)
        parent_->InsertControl(*this);
    UpdateAnchorRules();
}

void TControl::UpdateAnchorRules()
{
    anchorBase_ = bounds_;
    anchorParent_ = parent_ ? parent_->ClientSize() : TSize{};
}

void TControl::ParentResized(TSize client)
{
    Place(ApplyAnchors(anchorBase_, anchorParent_, client, anchors_));
}

void TControl::Place(const TRect& bounds)
{
    if (bounds == bounds_)
        return;
    bounds_ = bounds;
    if (peer_)
        peer_->SetBounds(bounds_);
}

} // namespace ui
