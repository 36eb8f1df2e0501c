// CPaintManagerUI: the manager of one window's controls, fonts, images and
// painting.
//
// One manager serves one native window. It owns the window's root control,
// is the IControlHost of every control in it, turns the window's mouse and
// key messages into control events, runs the layout pass before a paint when
// something asked for one, and paints the tree on a 32-bit canvas: copied to
// the window for ordinary windows, handed over with per-pixel alpha for
// see-through ("bktrans") windows. It is handed the display scale it lays
// out and draws at when it is attached to its window (Init); nothing else
// sets it. Its static functions are the toolkit's process-wide entry points:
// they read and write the process record (ui_process.h), the modules, the
// skin archive and the process's display scale, and run the message loop
// (message_loop.h).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "toolkit/core/control_host.h"
#include "toolkit/core/zip_archive.h"
#include "toolkit/win32/dib_canvas.h"
#include "toolkit/win32/font_list.h"
#include "toolkit/win32/image_cache.h"
#include "toolkit/win32/message_loop.h"
#include "toolkit/win32/scoped_win.h"
#include "toolkit/win32/tooltip.h"
#include "toolkit/win32/ui_interfaces.h"

class CControlUI;
class CDibCanvas;

// Window settings from the layout's Window element.
struct UIWindowSettings {
    UISize initSize;
    UIRect sizeBox;
    UIRect caption;
    UISize roundCorner;
    UISize minInfo;
    UISize maxInfo;
    bool bkTrans = false;
    uint8_t opacity = 255;   // the `alpha` attribute
};

// Default colours of a window, 0xAARRGGBB.
struct UIWindowColors {
    uint32_t text = UIDefaultColor::kText;
    uint32_t disabledText = UIDefaultColor::kDisabledText;
    uint32_t link = UIDefaultColor::kLink;
    uint32_t linkHover = UIDefaultColor::kLinkHover;
    uint32_t selectedBackground = UIDefaultColor::kSelectedBackground;
};

class CPaintManagerUI : public IControlHost, public IMessageLoopWindow {
public:
    CPaintManagerUI();
    ~CPaintManagerUI() override;
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // --- process-wide -----------------------------------------------------
    // The module whose window classes are registered and whose icons are used.
    static void SetInstance(HINSTANCE instance);
    static HINSTANCE GetInstance();
    // The module whose resources (settings, skin package, menus) are read.
    static void SetResourceDll(HINSTANCE instance);
    static HINSTANCE GetResourceDll();
    // The folder the skin belongs to; it plays no part in finding package entries.
    static void SetResourcePath(const wchar_t* path);
    static const CUIString& GetResourcePath();
    // Opens the process-wide skin archive on `bytes`, which must stay valid
    // for the rest of the process. Does nothing while an archive is open.
    static void SetResourceZip(const void* bytes, size_t size);
    // "membuffer" while the archive is open, else "".
    static const wchar_t* GetResourceZip();
    // The open archive, or null.
    static CZipArchive* GetResourceArchive();
    // The display scale of the process: what a window is created at unless
    // it is handed another (WindowImplBase::SetScale). Unity until start-up
    // sets it, before the first window.
    static void SetProcessScale(const UIScale& scale);
    static const UIScale& GetProcessScale();

    // Runs the message loop until WM_QUIT has been retrieved.
    static void MessageLoop();
    // What the loop does with a message before dispatching it: key messages
    // go to the registered accelerator translators, then to the pre-message
    // filters of their window and of every toolkit window above it (parents
    // and owners); other messages to the filters of their own window. True
    // when one of them consumed the message.
    static bool TranslateMessage(MSG* msg);
    static void AddTranslateAccelerator(ITranslateAccelerator* translator);
    static void RemoveTranslateAccelerator(ITranslateAccelerator* translator);

    // --- per window -------------------------------------------------------
    // Attaches the manager to its window, to lay out and draw at `scale`: the
    // window's layout is read, and its images drawn, at that scale. Until
    // then the manager works at unity.
    void Init(HWND window, const UIScale& scale);
    HWND GetPaintWindow() const { return m_window; }

    // Takes ownership of the root control (deleting any earlier one).
    void AttachDialog(CControlUI* root);
    CControlUI* GetRoot() const { return m_root; }
    CControlUI* FindControl(const wchar_t* name) const;
    // The topmost visible control at a client point, or null.
    CControlUI* FindControl(POINT point) const;

    const UIWindowSettings& GetSettings() const { return m_settings; }
    // Window settings in device pixels (the layout's Window attributes are
    // scaled as they are read). SetInitSize resizes the window to cx by cy
    // without moving, activating or reordering it.
    void SetInitSize(int cx, int cy);
    void SetSizeBox(const RECT& box);
    void SetCaptionRect(const RECT& caption);
    void SetRoundCorner(int cx, int cy);
    void SetBackgroundTransparent(bool on) {
        m_settings.bkTrans = on;
        m_images.SetBlendAll(on);
    }
    void SetMinInfo(int cx, int cy);
    void SetMaxInfo(int cx, int cy);
    const UIWindowColors& GetDefaultColors() const { return m_colors; }

    const CFontList& GetFonts() const { return m_fonts; }
    HFONT GetFont(int index) const { return m_fonts.Get(index).hFont.Get(); }

    // The window's images, which its controls are drawn from.
    CImageCache& GetImages() { return m_images; }
    // Files a bitmap in the window's image cache; see CImageCache::Add.
    const tagTImageInfo* AddImage(const wchar_t* name, ScopedBitmap bitmap, int width, int height, bool alpha);
    // The image cached under `name`, loaded and filed on first use (see
    // LoadImageBitmap); null when it cannot be loaded, which files nothing.
    // In a see-through window every image loaded gets the alpha flag.
    const tagTImageInfo* GetImageEx(const wchar_t* name, const wchar_t* resType = nullptr, uint32_t mask = 0);
    // Starts loading the large package images (64 KB and more) that the
    // controls' backgrounds name on a worker thread, so that the first paint
    // finds them decoded. An
    // image asked for with the mask its background gives is then taken from
    // the worker (waiting for it if need be); anything else loads as usual.
    void PrefetchImages();
    // The same for the backgrounds ("bkimage" of any element) of the layout
    // `layoutName` in the skin package, before any control exists, so that
    // decoding overlaps the creation of the window itself; `scale` is the
    // one the window will be attached at. Does nothing while an earlier
    // prefetch of this manager has images waiting.
    void PrefetchLayoutImages(const wchar_t* layoutName, const UIScale& scale);

    void AddNotifier(INotifyUI* notifier);
    void RemoveNotifier(INotifyUI* notifier);
    void AddPreMessageFilter(IMessageFilterUI* filter);
    void RemovePreMessageFilter(IMessageFilterUI* filter);

    // The window's messages after the window's own handling. True when the
    // manager handled the message; `result` is then its answer.
    bool MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // IMessageLoopWindow: the loop runs the pre-message filters through these.
    HWND GetLoopWindow() const override { return m_window; }
    bool PreMessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // IControlHost. The scale handed to Init is kept by the image cache,
    // which draws at it.
    UIScale GetScale() const override { return m_images.GetScale(); }
    int GetFontHeight(int index) const override;
    void Invalidate(const UIRect& rect) override;
    void NeedUpdate() override;
    void SendNotify(CControlUI* control, const wchar_t* type) override;
    void AddDefaultAttributeList(const wchar_t* elementName, const wchar_t* list) override;
    const wchar_t* GetDefaultAttributeList(const wchar_t* elementName) const override;
    void SetWindowAttribute(const wchar_t* name, const wchar_t* value) override;
    void AddFont(const UIFontRequest& font) override;
    int GetFontCount() const override { return m_fonts.GetCount(); }
    void PreloadImage(const wchar_t* name, const wchar_t* restype, uint32_t mask) override;
    CControlUI* CreateControl(const wchar_t* elementName) override;
    void* GetNativeWindow() const override { return m_window; }

private:
    bool IsImageCached(const wchar_t* name) const;

    void Paint();
    bool PaintTree(const RECT& client);
    void PaintLayered(const RECT& client);
    void PaintBuffered(HDC dc, const RECT& client, const RECT& dirty);

    void OnMouseMove(POINT point);
    void OnButtonDown(POINT point);
    void OnButtonUp(POINT point);
    void OnMouseLeave();
    void OnCaptureLost();
    bool OnSetCursor();
    void SetHover(CControlUI* control, POINT point);
    void SetFocusControl(CControlUI* control);
    void TrackMouse();
    void ShowToolTip();
    void HideToolTip();

    HWND m_window = nullptr;
    CControlUI* m_root = nullptr;
    bool m_needLayout = true;

    CControlUI* m_hover = nullptr;     // the control under the pointer
    CControlUI* m_captured = nullptr;  // the control the left button went down on
    CControlUI* m_focus = nullptr;     // the control with the keyboard focus
    bool m_trackingMouse = false;
    CToolTip m_toolTip;

    CDibCanvas m_canvas;               // the surface of every paint, kept while the size holds

    UIWindowSettings m_settings;
    UIWindowColors m_colors;
    CFontList m_fonts;
    CImageCache m_images;
    std::map<CUIString, CUIString> m_defaultAttributes;
    std::vector<INotifyUI*> m_notifiers;
    std::vector<IMessageFilterUI*> m_preMessageFilters;
};
