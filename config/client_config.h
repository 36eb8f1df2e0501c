// The process-wide settings record and the reader that fills it from the
// settings text compiled into the program.
#pragma once

#include "toolkit/core/display_scale.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/markup.h"
#include "toolkit/core/ui_string.h"

class CMicroClientConfig {
public:
    const UISize& GetLoginFrameSize() const { return loginFrameSize; }
    const UIRect& GetLoginWebRect() const { return loginWebRect; }
    const UIRect& GetMiniRect() const { return miniRect; }
    const UIRect& GetCloseRect() const { return closeRect; }
    const CUIString& GetPlayGamekeyWord() const { return playGamekeyWord; }
    const CUIString& GetClientName() const { return clientName; }

    // Stores one setting by its key; unknown keys are ignored. A key given
    // twice is stored twice, so the last one wins.
    void SetConfigValue(const CUIString& key, const CUIString& value);

    // The geometry settings are written in 96-DPI pixels; start-up scales
    // them once, after reading them, to the display's device pixels.
    void ScaleGeometry(const UIScale& scale);

private:
    CUIString loginURL;
    CUIString playGamekeyWord;
    CUIString clientName;
    UIRect closeRect;
    UIRect miniRect;
    UIRect loginWebRect;
    UISize loginFrameSize;
};

// The single settings record of the process; never null.
CMicroClientConfig* GetClientConfig();

class CConfigMarkup : public CMarkup {
public:
    // `resourceModule` is the module whose settings resource is read (an
    // HMODULE; start-up hands in the program itself). The reader itself is
    // platform-free; only LoadConfigResource reads Windows resources.
    explicit CConfigMarkup(void* resourceModule = nullptr) : m_resourceModule(resourceModule) {}

    // Loads the settings resource `id` (type "xml") of the resource module.
    // A missing or unreadable resource leaves the reader empty.
    void LoadConfigResource(unsigned int id);

    // Hands every setting of the loaded document to `record`: each direct
    // child of the root whose first attribute is named "value". Returns false
    // when no document is loaded.
    bool FillClientConfig(CMicroClientConfig* record) const;

private:
    void* m_resourceModule;
};
