#include "config/client_config.h"

#include <cwchar>

#include "toolkit/core/int_list.h"

namespace {
CMicroClientConfig g_clientConfig;
}

CMicroClientConfig* GetClientConfig() { return &g_clientConfig; }

void ParseRect(const CUIString& value, UIRect& rect) {
    int32_t numbers[4];
    ParseIntList(value.GetData(), numbers, 4);
    rect = UIRect{numbers[0], numbers[1], numbers[2], numbers[3]};
}

void ParseSize(const CUIString& value, UISize& size) {
    int32_t numbers[2];
    ParseIntList(value.GetData(), numbers, 2);
    size = UISize{numbers[0], numbers[1]};
}

void CMicroClientConfig::SetConfigValue(const CUIString& key, const CUIString& value) {
    if (key == L"loginWebRect") {
        ParseRect(value, loginWebRect);
    } else if (key == L"closeRect") {
        ParseRect(value, closeRect);
    } else if (key == L"miniRect") {
        ParseRect(value, miniRect);
    } else if (key == L"loginFrameSize") {
        ParseSize(value, loginFrameSize);
    } else if (key == L"loginURL") {
        loginURL = value;
    } else if (key == L"playGamekeyWord") {
        playGamekeyWord = value;
    } else if (key == L"clientName") {
        clientName = value;
    }
}

bool CConfigMarkup::FillClientConfig(CMicroClientConfig* record) const {
    if (!IsValid() || record == nullptr) return false;
    for (CMarkupNode child = GetRoot().GetChild(); child.IsValid(); child = child.GetSibling()) {
        if (std::wcscmp(child.GetAttributeName(0), L"value") == 0) {
            record->SetConfigValue(child.GetName(), child.GetAttributeValue(0));
        }
    }
    return true;
}
