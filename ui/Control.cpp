/*
 * Holds a control's bounds, caption and parent link and sets them from form properties. SetBounds,
 * SetAnchors and a change of parent retake the anchor base, which pairs the bounds with the
 * parent's client size. ParentResized computes from that base and leaves it alone, so each resize
 * starts from the design layout and not from the previous result.
 */
#include "Control.h"

#include "Form.h"
#include "FormDescription.h"
#include "PropertyValues.h"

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
    // parent_ already names the new form when InsertControl runs; the base is retaken last because
    // it needs that form's client size.
    parent_ = parent;
    if (parent_)
        parent_->InsertControl(*this);
    UpdateAnchorRules();
}

bool TControl::ReadProperty(const FormProperty& property, const TFormReader& reader)
{
    const std::string& name = property.name;
    // Each coordinate keeps the other three: Left = 8 on bounds 0, 0, 75, 25 gives 8, 0, 75, 25.
    if (name == "Left")
        SetBounds(ReadCoordinate(property), Top(), Width(), Height());
    else if (name == "Top")
        SetBounds(Left(), ReadCoordinate(property), Width(), Height());
    else if (name == "Width")
        SetBounds(Left(), Top(), ReadExtent(property), Height());
    else if (name == "Height")
        SetBounds(Left(), Top(), Width(), ReadExtent(property));
    else if (name == "Anchors")
        SetAnchors(ReadAnchors(property));
    else if (name == "Caption")
        SetCaption(ReadString(property));
    else if (name == "TabOrder")
        SetTabOrder(ReadTabOrder(property));
    else
        return TComponent::ReadProperty(property, reader);
    return true;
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
