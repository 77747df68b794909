#include "ui/core/Control.h"

#include "ui/core/Form.h"

namespace ui {

TControl::~TControl()
{
    SetParent(nullptr);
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
    CaptionChanged();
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
    BoundsChanged();
}

} // namespace ui
