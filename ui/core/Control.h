#pragma once

#include "ui/core/Anchors.h"
#include "ui/core/Component.h"
#include "ui/seam/Geometry.h"

#include <string>

namespace ui {

class TForm;
namespace backend {
class FormPeer;
}

// A control placed on a form: bounds in the form's units, anchors, caption
// and tab order. Its owner frees it; its parent shows it.
class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner) : TComponent(owner) {}
    ~TControl() override;

    int Left() const { return bounds_.Left; }
    int Top() const { return bounds_.Top; }
    int Width() const { return bounds_.Width; }
    int Height() const { return bounds_.Height; }
    const TRect& BoundsRect() const { return bounds_; }
    void SetBounds(int left, int top, int width, int height);

    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors anchors);

    const std::string& Caption() const { return caption_; }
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
    virtual void CreateHandle(backend::FormPeer& parent) = 0;
    virtual bool HandleAllocated() const = 0;
    virtual void SetFocus() = 0;

protected:
    virtual void BoundsChanged() {}
    virtual void CaptionChanged() {}

private:
    void Place(const TRect& bounds);

    TRect bounds_;
    TAnchors anchors_{akLeft, akTop};
    TRect anchorBase_;
    TSize anchorParent_;
    std::string caption_;
    int tabOrder_ = -1;
    TForm* parent_ = nullptr;
};

} // namespace ui
