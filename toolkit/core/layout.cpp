/*
 * Lays out the children of a horizontal or vertical line container with one routine,
 * ArrangeInLine, steered by an Axis of pointers to members that picks the rectangle edges, size
 * field and control limits of each direction. It measures each visible, non-floating child once,
 * fixes the lengths of children with a size, splits the leftover among the rest, then places
 * children one after another with their padding and the container's child gap. Sums are kept in 64
 * bits before the rectangles are stored.
 */
#include "toolkit/core/layout.h"

#include <algorithm>
#include <cwchar>
#include <vector>

// The separator attributes (sepheight, sepwidth, sepimm) are accepted without
// effect: these layouts cannot be resized by dragging.

namespace {

// One axis of a line layout: `along` is the axis children are lined up on,
// `across` the other one. Each reads the matching fields of rectangles,
// sizes and control limits.
struct Axis {
    int32_t UIRect::*start;
    int32_t UIRect::*end;
    int32_t UISize::*size;
    int32_t (CControlUI::*minSize)() const;
    int32_t (CControlUI::*maxSize)() const;
    int32_t (CControlUI::*fixedSize)() const;
};

constexpr Axis kHorizontal{&UIRect::left, &UIRect::right, &UISize::cx,
                           &CControlUI::GetMinWidth, &CControlUI::GetMaxWidth, &CControlUI::GetFixedWidth};
constexpr Axis kVertical{&UIRect::top, &UIRect::bottom, &UISize::cy,
                         &CControlUI::GetMinHeight, &CControlUI::GetMaxHeight, &CControlUI::GetFixedHeight};

// The minimum is applied first and the maximum last, so where a control's minimum exceeds its
// maximum the maximum wins.
int64_t Clamp(int64_t value, const CControlUI& control, const Axis& axis) {
    const int64_t low = (control.*axis.minSize)();
    const int64_t high = (control.*axis.maxSize)();
    if (value < low) value = low;
    if (value > high) value = high;
    return value;
}

int64_t Extent(const UIRect& rect, const Axis& axis) {
    return static_cast<int64_t>(rect.*axis.end) - rect.*axis.start;
}

void ArrangeInLine(const CContainerUI& box, const UIRect& inner, const Axis& along, const Axis& across) {
    std::vector<CControlUI*> items;
    for (int i = 0; i < box.GetCount(); ++i) {
        CControlUI* item = box.GetItemAt(i);
        if (item->IsVisible() && !item->IsFloat()) items.push_back(item);
    }
    if (items.empty()) return;

    // Measure: wanted sizes (0 = stretchable), the fixed total and, for each
    // child, the wanted sizes of the children after it.
    const UISize available{SaturateInt32(Extent(inner, kHorizontal)), SaturateInt32(Extent(inner, kVertical))};
    std::vector<int64_t> wanted(items.size());
    std::vector<int64_t> wantedAfter(items.size() + 1, 0);
    // The child gap stands between neighbours only: three children with a gap of 5 start the total
    // at 10.
    int64_t fixedTotal = static_cast<int64_t>(box.GetChildPadding()) * static_cast<int64_t>(items.size() - 1);
    int64_t stretchCount = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const CControlUI& item = *items[i];
        const int64_t estimate = item.EstimateSize(available).*along.size;
        wanted[i] = estimate == 0 ? 0 : Clamp(estimate, item, along);
        if (estimate == 0) ++stretchCount;
        const UIRect& padding = item.GetPadding();
        fixedTotal += wanted[i] + padding.*along.start + padding.*along.end;
    }
    // wantedAfter[i] sums the wanted lengths from child i to the end, stretchable children
    // counting 0; padding and gaps are not in it.
    for (size_t i = items.size(); i-- > 0;) wantedAfter[i] = wantedAfter[i + 1] + wanted[i];

    const int64_t innerLength = Extent(inner, along);
    // Stretchable children get an equal share of the leftover, rounded down and never negative:
    // 301 pixels with 100 fixed and two stretchable children gives each 100.
    const int64_t share = stretchCount == 0 ? 0 : std::max<int64_t>(0, (innerLength - fixedTotal) / stretchCount);
    const int64_t innerEnd = inner.*along.end;
    const int64_t innerCross = Extent(inner, across);

    int64_t position = inner.*along.start;
    int64_t stretchSeen = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        CControlUI& item = *items[i];
        const UIRect& padding = item.GetPadding();
        position += padding.*along.start;

        int64_t length = wanted[i];
        if (length == 0) {
            ++stretchSeen;
            // The last stretchable child takes the rest instead of a share, absorbing the
            // rounding: children [stretch, stretch, 50] across 0..301 with no padding get 125,
            // then 301 - 125 - 50 = 126.
            length = stretchSeen == stretchCount
                         ? std::max<int64_t>(0, innerEnd - position - padding.*along.end - wantedAfter[i + 1])
                         : share;
            length = Clamp(length, item, along);
        }

        int64_t crossLength = (item.*across.fixedSize)();
        // Without a fixed cross size a child fills the cross extent less its own padding; either
        // way it starts at the inner edge plus its padding.
        if (crossLength == 0) crossLength = innerCross - padding.*across.start - padding.*across.end;
        crossLength = Clamp(crossLength, item, across);
        const int64_t crossStart = static_cast<int64_t>(inner.*across.start) + padding.*across.start;

        UIRect rect;
        rect.*along.start = SaturateInt32(position);
        rect.*along.end = SaturateInt32(position + length);
        rect.*across.start = SaturateInt32(crossStart);
        rect.*across.end = SaturateInt32(crossStart + crossLength);
        item.SetPos(rect);

        position += length + padding.*along.end + box.GetChildPadding();
    }
}

}  // namespace

const wchar_t* CVerticalLayoutUI::GetClass() const { return L"VerticalLayoutUI"; }

void* CVerticalLayoutUI::GetInterface(const wchar_t* name) {
    if (std::wcscmp(name, L"VerticalLayout") == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CVerticalLayoutUI::ArrangeChildren(const UIRect& inner) {
    ArrangeInLine(*this, inner, kVertical, kHorizontal);
}

const wchar_t* CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayoutUI"; }

void* CHorizontalLayoutUI::GetInterface(const wchar_t* name) {
    if (std::wcscmp(name, L"HorizontalLayout") == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::ArrangeChildren(const UIRect& inner) {
    ArrangeInLine(*this, inner, kHorizontal, kVertical);
}
