#pragma once

#include "ui/core/Anchors.h"
#include "ui/core/Component.h"
#include "ui/core/Published.h"
#include "ui/seam/Geometry.h"
#include "ui/seam/Seam.h"

#include <memory>
#include <string>
#include <utility>

namespace ui {

class TForm;

// A control placed on a form: bounds in the form's units, anchors, caption
// and tab order. Its owner frees it; its parent shows it. Its native part is
// a peer of the class's own kind, which only CreatePeer knows; everything
// else reaches it through what every control peer has.
class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner) : TComponent(owner) {}
    ~TControl() override;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    // Left, Top, Width, Height, Anchors, Caption and TabOrder.
    static const TPublishedClass& Published();

    int Left() const { return state_.bounds.Left; }
    int Top() const { return state_.bounds.Top; }
    int Width() const { return state_.bounds.Width; }
    int Height() const { return state_.bounds.Height; }
    const TRect& BoundsRect() const { return state_.bounds; }
    void SetBounds(int left, int top, int width, int height);

    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors anchors);

    const std::string& Caption() const { return state_.caption; }
    void SetCaption(std::string caption);

    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int tabOrder) { tabOrder_ = tabOrder; }

    TForm* Parent() const { return parent_; }
    void SetParent(TForm* parent);

    // Takes the current bounds and parent size as the anchors' reference.
    void UpdateAnchorRules();
    // Moves and sizes the control by its anchors for a new parent size.
    void ParentResized(TSize client);

    // Creates the native control on its parent's native window.
    void CreateHandle(backend::FormPeer& parent);
    bool HandleAllocated() const { return peer_ != nullptr; }
    // Whether the control may take the keyboard focus. A class that never
    // takes it, or a control that cannot now (hidden, disabled), answers
    // false; SetFocus and a new window's first focus ask it.
    virtual bool CanFocus() const { return true; }
    // Nothing unless the control has its native part and CanFocus.
    void SetFocus();

protected:
    // The native control of this class on `parent`, which sends its events here.
    virtual std::unique_ptr<backend::ControlPeer> CreatePeer(backend::FormPeer& parent) = 0;
    // Frees the native control now. A class that gives its peer an events
    // object of its own (itself, as TButton does) calls it in its
    // destructor: the peer may call that object until it is gone, and by
    // ~TControl the derived part has ended.
    void DestroyHandle() noexcept { peer_.reset(); }

    // What the peer shows. A class that adds a field to the state reads it
    // here and changes it by Change, which hands the peer the new state.
    const backend::ControlState& State() const { return state_; }
    template <class Field, class Value> void Change(Field backend::ControlState::*field, Value&& value)
    {
        if (state_.*field == value)
            return;
        state_.*field = std::forward<Value>(value);
        Update();
    }

private:
    void Place(const TRect& bounds);
    // Hands the peer the state as it is now.
    void Update();

    // What the peer shows: a property of the native control is a field here.
    backend::ControlState state_;
    TAnchors anchors_{akLeft, akTop};
    TRect anchorBase_;
    TSize anchorParent_;
    int tabOrder_ = -1;
    TForm* parent_ = nullptr;
    std::unique_ptr<backend::ControlPeer> peer_;
};

} // namespace ui
