/*
 * Keeps the process's one settings record and fills it by walking a single table of rows, each
 * giving a key, a kind, a default and a member pointer into the record. The constructor stores
 * each row's default, and SetConfigValue finds a row by key and stores through the same Store.
 * CConfigMarkup walks the root's children and hands each one whose first attribute is named
 * "value" to SetConfigValue. ScaleGeometry rewrites only rectangles and sizes, so a value stored
 * after it stays unscaled.
 */
#include "config/client_config.h"

#include <cwchar>
#include <iterator>

#include "toolkit/core/int_list.h"

// The trailing null ends the list that IsChoice walks.
const wchar_t* const kDocumentModes[] = {L"7000",  L"8000",  L"8888",  L"9000",  L"9999",
                                         L"10000", L"10001", L"11000", L"11001", nullptr};
const wchar_t* const kGpuRenderingValues[] = {L"1", L"0", nullptr};

// Rows that give fewer initializers take null choices and false optional from the member defaults.
// Each row sets only the pointer of its kind; Choice rows use the text pointer.
const CMicroClientConfig::Setting CMicroClientConfig::kSettingRows[] = {
    {L"loginURL", SettingKind::Text, L"", &CMicroClientConfig::loginURL, nullptr, nullptr},
    {L"playGamekeyWord", SettingKind::Text, L"", &CMicroClientConfig::playGamekeyWord, nullptr, nullptr},
    {L"clientName", SettingKind::Text, L"", &CMicroClientConfig::clientName, nullptr, nullptr},
    {L"closeRect", SettingKind::Rectangle, L"0,0,0,0", nullptr, &CMicroClientConfig::closeRect, nullptr},
    {L"miniRect", SettingKind::Rectangle, L"0,0,0,0", nullptr, &CMicroClientConfig::miniRect, nullptr},
    {L"loginWebRect", SettingKind::Rectangle, L"0,0,0,0", nullptr, &CMicroClientConfig::loginWebRect, nullptr},
    {L"loginFrameSize", SettingKind::Size, L"0,0", nullptr, nullptr, &CMicroClientConfig::loginFrameSize},
    {L"documentMode", SettingKind::Choice, L"", &CMicroClientConfig::documentMode, nullptr, nullptr, kDocumentModes,
     true},
    {L"gpuRendering", SettingKind::Choice, L"", &CMicroClientConfig::gpuRendering, nullptr, nullptr,
     kGpuRenderingValues, true},
    {L"bossKey", SettingKind::Text, kDefaultBossKey, &CMicroClientConfig::bossKey, nullptr, nullptr, nullptr, true},
};

// The range is taken from the array's own bounds, so adding a row needs no count to change.
const CMicroClientConfig::SettingList CMicroClientConfig::kSettings = {std::begin(kSettingRows),
                                                                       std::end(kSettingRows)};

namespace {
CMicroClientConfig g_clientConfig;
}

// Always the address of the one static record.
CMicroClientConfig* GetClientConfig() { return &g_clientConfig; }

// A linear search with wcscmp, so keys match exactly and case counts. An unknown key yields null,
// which SetConfigValue ignores.
const CMicroClientConfig::Setting* CMicroClientConfig::FindSetting(const wchar_t* key) {
    for (const Setting& setting : kSettings)
        if (std::wcscmp(setting.key, key) == 0) return &setting;
    return nullptr;
}

bool CMicroClientConfig::Setting::IsChoice(const wchar_t* value) const {
    // A row with no choices, or a null value, is never a choice.
    if (choices == nullptr || value == nullptr) return false;
    for (const wchar_t* const* choice = choices; *choice != nullptr; ++choice)
        if (std::wcscmp(*choice, value) == 0) return true;
    return false;
}

CMicroClientConfig::CMicroClientConfig() {
    for (const Setting& setting : kSettings) Store(setting, setting.byDefault);
}

void CMicroClientConfig::Store(const Setting& setting, const wchar_t* value) {
    switch (setting.kind) {
    case SettingKind::Text: this->*setting.text = value; break;
    case SettingKind::Rectangle: this->*setting.rect = ParseRect(value); break;
    case SettingKind::Size: this->*setting.size = ParseSize(value); break;
    // A value outside the list stores "", even over a valid earlier value. For example,
    // gpuRendering "2" leaves the setting empty, the same as unset.
    case SettingKind::Choice: this->*setting.text = setting.IsChoice(value) ? value : L""; break;
    }
}

// Each call scales again, so calling it twice scales the geometry twice.
void CMicroClientConfig::ScaleGeometry(const UIScale& scale) {
    for (const Setting& setting : kSettings) {
        switch (setting.kind) {
        case SettingKind::Text:
        case SettingKind::Choice: break;
        case SettingKind::Rectangle: this->*setting.rect = scale.Rect(this->*setting.rect); break;
        case SettingKind::Size: this->*setting.size = scale.Size(this->*setting.size); break;
        }
    }
}

void CMicroClientConfig::SetConfigValue(const CUIString& key, const CUIString& value) {
    // A repeated key stores again, so the last value wins.
    if (const Setting* setting = FindSetting(key.GetData())) Store(*setting, value.GetData());
}

void CConfigMarkup::VisitSettings(const SettingVisitor& visit) const {
    if (!IsValid()) return;
    for (CMarkupNode child = GetRoot().GetChild(); child.IsValid(); child = child.GetSibling())
        visit(child.GetName(), child.GetAttributeValue(0), std::wcscmp(child.GetAttributeName(0), L"value") == 0);
}

bool CConfigMarkup::FillClientConfig(CMicroClientConfig* record) const {
    // Gives false for a null record as well as for no document.
    if (!IsValid() || record == nullptr) return false;
    VisitSettings([record](const wchar_t* key, const wchar_t* value, bool taken) {
        if (taken) record->SetConfigValue(key, value);
    });
    return true;
}
