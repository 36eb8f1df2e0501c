// Test doubles for the control tree: a window that records what its controls
// and the builder ask of it, and a painter that records every drawing call.
#pragma once

#include <doctest/doctest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/control.h"
#include "toolkit/core/control_host.h"

// Stands in for the window that controls and the builder talk to. Each call is stored in a public
// field for the test to read back, while the scale and the font height are fixed at construction.
class FakeControlHost : public IControlHost {
public:
    explicit FakeControlHost(int fontHeight = 14, UIScale scale = UIScale()) : m_fontHeight(fontHeight), m_scale(scale) {}

    UIScale GetScale() const override { return m_scale; }

    // Logs every index asked for and answers with the same height whatever the index; the log is
    // mutable because this override is const.
    int GetFontHeight(int index) const override {
        fontsAsked.push_back(index);
        return m_fontHeight;
    }
    void Invalidate(const UIRect& rect) override { invalidated.push_back(rect); }
    void NeedUpdate() override { needUpdate = true; }
    void SendNotify(CControlUI* control, const wchar_t* type) override { notifications.emplace_back(control, type); }
    void AddDefaultAttributeList(const wchar_t* elementName, const wchar_t* list) override { defaults[elementName] = list; }
    // Names never added give nullptr; otherwise the pointer refers to the string held in the map,
    // which a later AddDefaultAttributeList for the same name replaces.
    const wchar_t* GetDefaultAttributeList(const wchar_t* elementName) const override {
        auto it = defaults.find(elementName);
        return it == defaults.end() ? nullptr : it->second.c_str();
    }
    void SetWindowAttribute(const wchar_t* name, const wchar_t* value) override {
        windowAttributes.emplace_back(name, value);
    }
    void AddFont(const UIFontRequest& font) override { fonts.push_back(font); }
    int GetFontCount() const override { return static_cast<int>(fonts.size()); }
    void PreloadImage(const wchar_t* name, const wchar_t* restype, uint32_t mask) override {
        images.push_back(Image{name, restype, mask});
    }
    // The name is logged even when no factory is set, and then nullptr comes back.
    CControlUI* CreateControl(const wchar_t* elementName) override {
        factoryAsked.push_back(elementName);
        return factory ? factory(elementName) : nullptr;
    }

    struct Image {
        std::wstring name;
        std::wstring restype;
        uint32_t mask;
    };

    mutable std::vector<int> fontsAsked;
    std::vector<UIRect> invalidated;
    bool needUpdate = false;
    std::vector<std::pair<CControlUI*, std::wstring>> notifications;
    std::map<std::wstring, std::wstring> defaults;
    std::vector<std::pair<std::wstring, std::wstring>> windowAttributes;
    std::vector<UIFontRequest> fonts;
    std::vector<Image> images;
    std::vector<std::wstring> factoryAsked;
    // Set by a test to choose what CreateControl returns for each element name.
    std::function<CControlUI*(const wchar_t*)> factory;

private:
    int m_fontHeight;
    UIScale m_scale;
};

// Records every drawing call, in order, as one Call in calls, so tests can compare what was
// painted and in which order.
class RecordingRender : public IRenderContext {
public:
    enum class Kind { Fill, Image, Text, Border };
    // One shape serves all four kinds; fields a kind does not use keep their defaults, such as
    // empty text and zero colour, font and style.
    struct Call {
        Kind kind;
        UIRect rect;             // fill area, image control rectangle, text rectangle, border rectangle
        std::wstring text;       // image description or text
        uint32_t color = 0;
        int font = 0;
        uint32_t style = 0;
        UIRect extra;            // image paint area or border widths
    };

    void FillColor(const UIRect& rect, uint32_t color) override { calls.push_back({Kind::Fill, rect, L"", color, 0, 0, {}}); }
    void DrawImage(const UIRect& controlRect, const UIRect& paintArea, const wchar_t* description,
                   const wchar_t* modify) override {
        calls.push_back({Kind::Image, controlRect, description, 0, 0, 0, paintArea});
        // The modifying description is kept apart and only when non-null, so modifiers can be
        // shorter than the image calls and cannot be paired with them by index.
        if (modify) modifiers.push_back(modify);
    }
    void DrawText(const UIRect& rect, const wchar_t* text, uint32_t color, int font, uint32_t style) override {
        calls.push_back({Kind::Text, rect, text, color, font, style, {}});
    }
    void DrawBorder(const UIRect& rect, const UIRect& widths, uint32_t color) override {
        calls.push_back({Kind::Border, rect, L"", color, 0, 0, widths});
    }

    std::vector<Kind> Kinds() const {
        std::vector<Kind> kinds;
        for (const Call& call : calls) kinds.push_back(call.kind);
        return kinds;
    }
    // Descriptions of the images drawn, in order.
    std::vector<std::wstring> Images() const {
        std::vector<std::wstring> out;
        for (const Call& call : calls) {
            if (call.kind == Kind::Image) out.push_back(call.text);
        }
        return out;
    }

    std::vector<Call> calls;
    std::vector<std::wstring> modifiers;
};

namespace doctest {
// Lets doctest print a UIRect in failed checks as {left,top,right,bottom}.
template <>
struct StringMaker<UIRect> {
    static String convert(const UIRect& r) {
        // The temporary std::string lasts to the end of the full expression, and doctest::String
        // copies its characters.
        return ("{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                std::to_string(r.bottom) + "}").c_str();
    }
};
}  // namespace doctest
