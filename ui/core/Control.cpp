/*
 * Keeps what a control shows in one state struct and hands the whole struct to the native peer
 * when a field changes. A control can thus be set up before it has a peer, and CreateHandle then
 * applies everything at once. Bounds set through SetBounds also become the anchors' reference,
 * while bounds worked out from a parent resize do not. SetParent keeps parent_ and the form's list
 * of controls in step.
 */
#include "ui/core/Control.h"

#include "ui/core/Form.h"

#include <array>

namespace ui {

namespace {

// The cast is unchecked, so the setters below must be given only objects of a TControl class.
TControl& AsControl(TComponent& object)
{
    return static_cast<TControl&>(object);
}

constexpr std::array<TPublishedProperty, 7> kControlProperties{{
    {"Left", TValueKind::Integer, kMinCoordinate, kMaxCoordinate,
     [](TComponent& object, TPropertyValue value) {
         TControl& c = AsControl(object);
         c.SetBounds(std::get<int>(value), c.Top(), c.Width(), c.Height());
     }},
    {"Top", TValueKind::Integer, kMinCoordinate, kMaxCoordinate,
     [](TComponent& object, TPropertyValue value) {
         TControl& c = AsControl(object);
         c.SetBounds(c.Left(), std::get<int>(value), c.Width(), c.Height());
     }},
    {"Width", TValueKind::Integer, 0, kMaxCoordinate,
     [](TComponent& object, TPropertyValue value) {
         TControl& c = AsControl(object);
         c.SetBounds(c.Left(), c.Top(), std::get<int>(value), c.Height());
     }},
    {"Height", TValueKind::Integer, 0, kMaxCoordinate,
     [](TComponent& object, TPropertyValue value) {
         TControl& c = AsControl(object);
         c.SetBounds(c.Left(), c.Top(), c.Width(), std::get<int>(value));
     }},
    {"Anchors", TValueKind::Anchors, 0, 0,
     [](TComponent& object, TPropertyValue value) { AsControl(object).SetAnchors(std::get<TAnchors>(value)); }},
    {"Caption", TValueKind::String, 0, 0,
     [](TComponent& object, TPropertyValue value) {
         AsControl(object).SetCaption(std::get<std::string>(std::move(value)));
     }},
    {"TabOrder", TValueKind::Integer, 0, kMaxCoordinate,
     [](TComponent& object, TPropertyValue value) { AsControl(object).SetTabOrder(std::get<int>(value)); }},
}};

} // namespace

const TPublishedClass& TControl::Published()
{
    static const TPublishedClass published{"TControl", nullptr, kControlProperties};
    return published;
}

TControl::~TControl()
{
    // The native control goes first, while it is still on its parent.
    peer_.reset();
    // Takes this control off the form's list of raw pointers, which would otherwise dangle. The
    // parent form must still be whole here.
    SetParent(nullptr);
}

void TControl::CreateHandle(backend::FormPeer& parent)
{
    if (peer_)
        return;
    peer_ = CreatePeer(parent);
    peer_->Apply(state_);
}

void TControl::Update()
{
    if (peer_)
        peer_->Apply(state_);
}

void TControl::SetFocus()
{
    if (peer_ && CanFocus())
        peer_->SetFocus();
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    Place({left, top, width, height});
    // Comes after Place because it copies the bounds it finds in state_.
    UpdateAnchorRules();
}

void TControl::SetAnchors(TAnchors anchors)
{
    anchors_ = anchors;
    UpdateAnchorRules();
}

void TControl::SetCaption(std::string caption)
{
    Change(&backend::ControlState::caption, std::move(caption));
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
    anchorBase_ = state_.bounds;
    anchorParent_ = parent_ ? parent_->ClientSize() : TSize{};
}

// Works from the reference, not the present bounds, so repeated resizes build up no drift. With
// left and right anchored, a width of 100 in a parent 300 wide becomes 0 at 150 and is 100 again
// at 300.
void TControl::ParentResized(TSize client)
{
    Place(ApplyAnchors(anchorBase_, anchorParent_, client, anchors_));
}

void TControl::Place(const TRect& bounds)
{
    Change(&backend::ControlState::bounds, bounds);
}

} // namespace ui
