// The process-wide settings record and the reader that fills it from the
// settings text compiled into the program.
#pragma once

#include <cstddef>
#include <functional>

#include "toolkit/core/display_scale.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/markup.h"
#include "toolkit/core/ui_string.h"

// The longest client name the shell can use, in UTF-16 units: the
// notification-area tip that shows it holds 128 with its terminating zero.
constexpr size_t kMaxClientNameLength = 127;

// The boss key when the settings name none (a key combination,
// config/key_combination.h); an empty `bossKey` turns it off.
constexpr const wchar_t* kDefaultBossKey = L"Alt+Shift+Q";

// The kinds of value a setting holds.
enum class SettingKind {
    Text,        // the value as written
    Rectangle,   // four numbers: left, top, right, bottom
    Size,        // two numbers: width, height
    Choice,      // one of the row's choices, as written; optional: the shell
                 // does something of its own only where the text gives one
};

class CMicroClientConfig {
public:
    // One setting: its key in the settings text, the kind of its value, the
    // value the record holds until the text gives one, and the record's
    // field that holds it (of the member for its kind; the others are null;
    // a choice is held as text). An optional setting is one whose default
    // is what most games want, so that a text without it is as it should be.
    struct Setting {
        const wchar_t* key;
        SettingKind kind;
        const wchar_t* byDefault;
        CUIString CMicroClientConfig::*text;
        UIRect CMicroClientConfig::*rect;
        UISize CMicroClientConfig::*size;
        // A choice's values, ended by null. A value that is none of them
        // leaves the choice unset (empty), as if it were not written.
        const wchar_t* const* choices = nullptr;
        bool optional = false;

        // True when the shell misses nothing without it.
        bool IsOptional() const { return optional; }
        // True when `value` is one of a choice's values (compared exactly).
        bool IsChoice(const wchar_t* value) const;
    };
    // The rows of the settings table, walked as a range.
    struct SettingList {
        const Setting* first;
        const Setting* last;
        const Setting* begin() const { return first; }
        const Setting* end() const { return last; }
        size_t size() const { return static_cast<size_t>(last - first); }
    };
    // The settings of the shell, the one list that the reader and mc-pack's
    // check of a settings text both walk. Its length is the table's own.
    static const SettingList kSettings;
    // The setting of that key (keys are case-sensitive), or null.
    static const Setting* FindSetting(const wchar_t* key);

    // Every setting at its default.
    CMicroClientConfig();

    const UISize& GetLoginFrameSize() const { return loginFrameSize; }
    const UIRect& GetLoginWebRect() const { return loginWebRect; }
    const UIRect& GetMiniRect() const { return miniRect; }
    const UIRect& GetCloseRect() const { return closeRect; }
    const CUIString& GetPlayGamekeyWord() const { return playGamekeyWord; }
    const CUIString& GetClientName() const { return clientName; }
    // The WebBrowser control's document mode for this program (one of
    // kDocumentModes) and whether it draws with the GPU ("1" or "0"); empty
    // when the settings do not choose, and the shell leaves it to Windows.
    const CUIString& GetDocumentMode() const { return documentMode; }
    const CUIString& GetGpuRendering() const { return gpuRendering; }
    // The boss key as written (optional; see kDefaultBossKey).
    const CUIString& GetBossKey() const { return bossKey; }

    // Stores one setting by its key; unknown keys are ignored. A key given
    // twice is stored twice, so the last one wins.
    void SetConfigValue(const CUIString& key, const CUIString& value);

    // The geometry settings (rectangles and sizes) are written in 96-DPI
    // pixels; start-up scales them once, after reading them, to the
    // display's device pixels.
    void ScaleGeometry(const UIScale& scale);

private:
    // The table itself; the compiler counts its rows.
    static const Setting kSettingRows[];

    void Store(const Setting& setting, const wchar_t* value);

    CUIString loginURL;
    CUIString playGamekeyWord;
    CUIString clientName;
    UIRect closeRect;
    UIRect miniRect;
    UIRect loginWebRect;
    UISize loginFrameSize;
    CUIString documentMode;
    CUIString gpuRendering;
    CUIString bossKey;
};

// The values of the choices documentMode and gpuRendering, ended by null.
extern const wchar_t* const kDocumentModes[];
extern const wchar_t* const kGpuRenderingValues[];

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

    // Calls `visit` for each direct child of the root, in document order,
    // with its name, and with the value FillClientConfig hands over when its
    // first attribute is named "value" (`taken` true); a child it skips comes
    // with `taken` false. Visits nothing when no document is loaded.
    using SettingVisitor = std::function<void(const wchar_t* key, const wchar_t* value, bool taken)>;
    void VisitSettings(const SettingVisitor& visit) const;

private:
    void* m_resourceModule;
};
