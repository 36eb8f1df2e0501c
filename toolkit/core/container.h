// CContainerUI: a control that owns child controls and places them. The plain
// container gives every child its whole inner rectangle; the vertical and
// horizontal layouts (layout.h) line them up instead. Floating children are
// placed by their fixed position in every kind of container.
#pragma once

#include <cstddef>
#include <memory>

#include "toolkit/core/control.h"
#include "toolkit/core/small_list.h"

// The children of a container, in order; the first eight are held inside
// the container itself (small_list.h).
using CControlList = SmallList<CControlUI, 8>;

class CContainerUI : public CControlUI {
public:
    CContainerUI() = default;
    ~CContainerUI() override;

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    CContainerUI* AsContainer() override { return this; }
    void SetHost(IControlHost* host, CControlUI* parent) override;

    // Takes ownership of `control` and appends it; null is refused.
    bool Add(CControlUI* control);
    // As Add, but puts `control` before the child at `index` (at the end
    // when there is none).
    bool AddAt(CControlUI* control, int index);
    // The position of `control` among the children, or -1.
    int GetItemIndex(const CControlUI* control) const;
    // Removes and deletes `control`; false when it is not a child.
    bool Remove(CControlUI* control);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    CControlUI* GetItemAt(int index) const;

    // Inner margins, left/top/right/bottom.
    const UIRect& GetInset() const { return m_inset; }
    void SetInset(const UIRect& inset);
    // Space left between two neighbouring children of a layout.
    int32_t GetChildPadding() const { return m_childPadding; }
    void SetChildPadding(int32_t padding);
    // When off, FindControlAt stops at this container and never returns a child.
    void SetMouseChildEnabled(bool enabled) { m_mouseChild = enabled; }

    void SetPos(const UIRect& rect) override;
    CControlUI* FindControl(const wchar_t* name) override;
    CControlUI* FindControlAt(UIPoint point) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void DoPaint(IRenderContext& render, const UIRect& paintArea) override;

protected:
    // Places the visible, non-floating children inside `inner` (the
    // container's rectangle less its inset).
    virtual void ArrangeChildren(const UIRect& inner);

private:
    void PlaceFloatingChildren();

    CControlList m_items;
    UIRect m_inset;
    int32_t m_childPadding = 0;
    bool m_mouseChild = true;
};

// The rectangle of a floating child inside a parent rectangle: its fixed
// position measured from the parent's top-left corner, with a negative x
// counting from the right edge and a negative y from the bottom edge, and its
// fixed width and height.
UIRect FloatingChildRect(const UIRect& parent, const CControlUI& child);
