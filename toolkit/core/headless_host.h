// A window for the control tree with no platform behind it: it keeps the
// default attribute lists the builder registers (the builder reads them back
// while it builds) and lets everything else pass. Tools that check layouts
// without showing them, and the fuzzers, build trees against it.
#pragma once

#include <map>
#include <string>

#include "toolkit/core/control_host.h"

class CHeadlessHost : public IControlHost {
public:
    // Lengths of the layout are read at `scale`.
    explicit CHeadlessHost(int fontHeight = 14, const UIScale& scale = UIScale())
        : m_fontHeight(fontHeight), m_scale(scale) {}

    UIScale GetScale() const override { return m_scale; }
    int GetFontHeight(int) const override { return m_fontHeight; }
    void Invalidate(const UIRect&) override {}
    void NeedUpdate() override {}
    void SendNotify(CControlUI*, const wchar_t*) override {}
    void AddDefaultAttributeList(const wchar_t* elementName, const wchar_t* list) override {
        m_defaults[elementName != nullptr ? elementName : L""] = list != nullptr ? list : L"";
    }
    const wchar_t* GetDefaultAttributeList(const wchar_t* elementName) const override {
        const auto found = m_defaults.find(elementName != nullptr ? elementName : L"");
        return found == m_defaults.end() ? nullptr : found->second.c_str();
    }
    void SetWindowAttribute(const wchar_t*, const wchar_t*) override {}
    void AddFont(const UIFontRequest&) override {}
    int GetFontCount() const override { return 0; }
    void PreloadImage(const wchar_t*, const wchar_t*, uint32_t) override {}
    CControlUI* CreateControl(const wchar_t*) override { return nullptr; }

private:
    int m_fontHeight;
    UIScale m_scale;
    std::map<std::wstring, std::wstring> m_defaults;
};
