/*
 * Owns child controls and lays them out. SetPos stores the container's own clamped rectangle,
 * gives each visible, non-floating child that rectangle less the inset, then places floating
 * children by their fixed position within the full rectangle. Children share the container's host,
 * with the container as their parent. Hit testing walks the children from last to first while
 * painting goes from first to last, so the child found is the one drawn on top.
 */
#include "toolkit/core/container.h"

#include <algorithm>
#include <cwchar>

#include "toolkit/core/int_list.h"

// Every child is deleted here, so a control added to a container must not be deleted anywhere
// else.
CContainerUI::~CContainerUI() {
    for (CControlUI* item : m_items) delete item;
}

const wchar_t* CContainerUI::GetClass() const { return L"ContainerUI"; }

void* CContainerUI::GetInterface(const wchar_t* name) {
    if (NameIs(name, L"Container")) return this;
    return CControlUI::GetInterface(name);
}

void CContainerUI::SetHost(IControlHost* host, CControlUI* parent) {
    CControlUI::SetHost(host, parent);
    for (CControlUI* item : m_items) item->SetHost(host, this);
}

bool CContainerUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CContainerUI::AddAt(CControlUI* control, int index) {
    if (!control) return false;
    // A negative index appends, which is what Add relies on by passing the current count.
    m_items.insert(index < 0 ? m_items.size() : static_cast<size_t>(index), control);
    // The child joins the host before the layout pass is requested; a child container passes the
    // host further down.
    control->SetHost(GetHost(), this);
    NeedUpdate();
    return true;
}

int CContainerUI::GetItemIndex(const CControlUI* control) const {
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i] == control) return static_cast<int>(i);
    }
    return -1;
}

bool CContainerUI::Remove(CControlUI* control) {
    // The control is deleted only when erase found it among the children, so passing a control
    // that is not a child deletes nothing.
    if (!m_items.erase(control)) return false;
    delete control;
    NeedUpdate();
    return true;
}

CControlUI* CContainerUI::GetItemAt(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_items[static_cast<size_t>(index)];
}

void CContainerUI::SetInset(const UIRect& inset) {
    m_inset = inset;
    NeedUpdate();
}

void CContainerUI::SetChildPadding(int32_t padding) {
    m_childPadding = padding;
    NeedUpdate();
}

void CContainerUI::SetPos(const UIRect& rect) {
    CControlUI::SetPos(rect);
    // GetPos is read after the base SetPos has clamped the rectangle; with pos {0,0,100,50} and
    // inset {5,5,5,5} each child gets {5,5,95,45}.
    ArrangeChildren(DeflateRect(GetPos(), m_inset));
    PlaceFloatingChildren();
}

void CContainerUI::ArrangeChildren(const UIRect& inner) {
    for (CControlUI* item : m_items) {
        if (item->IsVisible() && !item->IsFloat()) item->SetPos(inner);
    }
}

void CContainerUI::PlaceFloatingChildren() {
    for (CControlUI* item : m_items) {
        if (item->IsVisible() && item->IsFloat()) item->SetPos(FloatingChildRect(GetPos(), *item));
    }
}

UIRect FloatingChildRect(const UIRect& parent, const CControlUI& child) {
    const UIPoint xy = child.GetFixedXY();
    const int64_t width = child.GetFixedWidth();
    const int64_t height = child.GetFixedHeight();
    // Example: parent {10,20,210,120}, fixed xy {-5,8}, width 30 and height 40 give left 210-5-30
    // = 175 and top 20+8 = 28, so the child gets {175,28,205,68}; an x or y of exactly 0 counts
    // from the left or top.
    const int64_t left = xy.x >= 0 ? static_cast<int64_t>(parent.left) + xy.x
                                   : static_cast<int64_t>(parent.right) + xy.x - width;
    const int64_t top = xy.y >= 0 ? static_cast<int64_t>(parent.top) + xy.y
                                  : static_cast<int64_t>(parent.bottom) + xy.y - height;
    return UIRect{SaturateInt32(left), SaturateInt32(top), SaturateInt32(left + width),
                  SaturateInt32(top + height)};
}

CControlUI* CContainerUI::FindControl(const wchar_t* name) {
    if (CControlUI* self = CControlUI::FindControl(name)) return self;
    for (CControlUI* item : m_items) {
        if (CControlUI* found = item->FindControl(name)) return found;
    }
    return nullptr;
}

CControlUI* CContainerUI::FindControlAt(UIPoint point) {
    // A point outside the container never reaches its children, even children placed partly
    // outside it.
    if (!IsVisible() || !GetPos().Contains(point.x, point.y)) return nullptr;
    if (m_mouseChild) {
        // Later children are painted over earlier ones, so they are asked first.
        for (size_t i = m_items.size(); i-- > 0;) {
            if (CControlUI* found = m_items[i]->FindControlAt(point)) return found;
        }
    }
    // The container itself is returned only when no child matched and its own visible,
    // mouse-enabled and contains checks pass.
    return CControlUI::FindControlAt(point);
}

void CContainerUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (NameIs(name, L"inset")) {
        SetInset(GetScale().Rect(ParseRect(value)));
    } else if (NameIs(name, L"childpadding")) {
        SetChildPadding(GetScale().Length(ParseNumber(value)));
    } else if (NameIs(name, L"mousechild")) {
        SetMouseChildEnabled(ParseBool(value));
    } else {
        // vscrollbar, hscrollbar and their styles are accepted without
        // effect: containers here never scroll.
        CControlUI::SetAttribute(name, value);
    }
}

void CContainerUI::DoPaint(IRenderContext& render, const UIRect& paintArea) {
    UIRect area;
    if (!IsVisible() || !IntersectUIRect(area, paintArea, GetPos())) return;
    CControlUI::DoPaint(render, area);
    // Children are clipped to the container.
    for (CControlUI* item : m_items) item->DoPaint(render, area);
}
