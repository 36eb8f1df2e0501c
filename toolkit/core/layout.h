// The two line layouts: CHorizontalLayoutUI puts its children side by side
// from the left edge, CVerticalLayoutUI stacks them from the top edge.
// Children with a size on the line's axis keep it (within their limits); the
// rest share what is left, the last of them taking the remainder.
#pragma once

#include "toolkit/core/container.h"

class CVerticalLayoutUI : public CContainerUI {
public:
    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;

protected:
    void ArrangeChildren(const UIRect& inner) override;
};

class CHorizontalLayoutUI : public CContainerUI {
public:
    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;

protected:
    void ArrangeChildren(const UIRect& inner) override;
};
