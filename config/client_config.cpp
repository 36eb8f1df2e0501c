#include "config/client_config.h"

#include <cwchar>

#include "toolkit/core/int_list.h"

namespace {
CMicroClientConfig g_clientConfig;
}

CMicroClientConfig* GetClientConfig() { return &g_clientConfig; }

void CMicroClientConfig::SetConfigValue(const CUIString& key, const CUIString& value) {
    if (key == L"loginWebRect") {
        loginWebRect = ParseRect(value.GetData());
    } else if (key == L"closeRect") {
        closeRect = ParseRect(value.GetData());
    } else if (key == L"miniRect") {
        miniRect = ParseRect(value.GetData());
    } else if (key == L"loginFrameSize") {
        loginFrameSize = ParseSize(value.GetData());
    } else if (key == L"loginURL") {
        loginURL = value;
    } else if (key == L"playGamekeyWord") {
        playGamekeyWord = value;
    } else if (key == L"clientName") {
        clientName = value;
    }
}

void CMicroClientConfig::ScaleGeometry(const UIScale& scale) {
    closeRect = scale.Rect(closeRect);
    miniRect = scale.Rect(miniRect);
    loginWebRect = scale.Rect(loginWebRect);
    loginFrameSize = scale.Size(loginFrameSize);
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
