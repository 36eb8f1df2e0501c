// Loading a window's large images on a worker thread while the window is
// still being created: decoding then overlaps the system's window work
// instead of delaying the first paint.
//
// Threading, all of it:
// - One worker per CImagePrefetch, started by Start on the UI thread and
//   joined by the first Take that finds it running, or by the destructor.
//   Nothing else waits for it, and nothing is shared while it runs: the UI
//   thread touches the requests and results (the slots) only after joining.
// - The worker reads the skin package through an archive object of its own,
//   over the package buffer, which lives until the process ends (the
//   process-wide archive of skin_package.h keeps state between calls and
//   serves the UI thread only).
// - The worker makes each bitmap itself (GDI bitmaps belong to the process,
//   not to a thread); Take hands it to the UI thread, which then owns it.
//   Bitmaps nobody took are deleted by the destructor, after the join.
// - At a display scale other than 100% the worker also resamples, from each
//   image it decoded, the parts the image's descriptions draw, so that the
//   first paint finds them made too; but not the part the paint draws first
//   onto its cleared canvas (a window's background, as large as the
//   window), which the paint resamples straight into the canvas instead of
//   into a bitmap of its own. Where the scale takes twice-size art
//   (image_variants.h) and the package has a background's variant, the
//   worker loads the variant instead and hands it over under its own name.
// - The worker's stack is a small reservation: decoding needs little.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include <functional>

#include "toolkit/core/display_scale.h"
#include "toolkit/core/image_description.h"
#include "toolkit/core/ui_string.h"
#include "toolkit/win32/image_loader.h"
#include "toolkit/win32/scoped_win.h"

class CControlUI;
class CZipArchive;

class CImagePrefetch {
public:
    struct Request {
        CUIString name;      // a skin package entry
        uint32_t mask = 0;   // as the image description gives it
        // The description items that draw it, whose scaled parts are made
        // along with it.
        std::vector<ImageDrawItem> items;
    };

    // A part of a loaded image resampled for the display scale.
    struct Part {
        UIRect source;              // in the image's pixels
        LoadedImageBitmap image;    // the part at its scaled size
    };

    CImagePrefetch() = default;
    // Waits for the worker, then deletes every bitmap nobody took.
    ~CImagePrefetch();
    CImagePrefetch(const CImagePrefetch&) = delete;
    CImagePrefetch& operator=(const CImagePrefetch&) = delete;

    // Starts loading `requests` from the package in `data`, which must stay
    // valid until the worker is done (the skin package lives as long as the
    // process), and making their parts at `scale`. Does nothing while an
    // earlier start is still outstanding, or when there is nothing to load.
    // False when no worker runs.
    bool Start(const uint8_t* data, size_t size, std::vector<Request> requests, const UIScale& scale = UIScale());

    // When `name` with `mask` was requested and loaded: waits for the worker
    // if it is still running, moves the bitmap into `out` and the parts made
    // from it into `parts`, and returns true. False for anything else (not
    // requested, asked for with another mask, already taken, or not loaded);
    // the caller then loads the image itself as usual.
    bool Take(const wchar_t* name, uint32_t mask, LoadedImageBitmap& out, std::vector<Part>& parts);

    // Whether requests are waiting to be taken.
    bool HasPending() const { return m_thread || !m_slots.empty(); }

private:
    struct Slot {
        Request request;
        LoadedImageBitmap image;
        std::vector<Part> parts;
        ImageLoadStatus status = ImageLoadStatus::NoBytes;
    };

    static unsigned __stdcall Run(void* self);
    void LoadAll();
    // Resamples the parts the slot's items draw from its loaded image, which
    // holds `density` image pixels per design pixel.
    void MakeParts(Slot& slot, int32_t density) const;
    void Join();
    void Clear();

    ScopedKernelHandle m_thread;
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    UIScale m_scale;
    // Written only by the worker while it runs; read only after Join.
    std::vector<Slot> m_slots;
};

// What a window asks its worker for: the large package images (64 KB and
// more; smaller ones decode faster than a thread starts) that backgrounds
// name, each once, in the order found, leaving out those `skip` says the
// window has already.
using SkipImage = std::function<bool(const wchar_t* name)>;
// The backgrounds ("bkimage") of a control tree, walked without recursion.
// Both lists leave out of `items` the item a paint draws first onto its
// cleared canvas, as far as the tree or layout tells (no colour, text,
// border or other image drawn before it); its image is still listed.
std::vector<CImagePrefetch::Request> TreeBackgroundRequests(CControlUI* root, const CZipArchive& archive,
                                                            const SkipImage& skip);
// The backgrounds of every element of the layout `layoutName` in the
// package, before any control exists; none when the layout cannot be read.
std::vector<CImagePrefetch::Request> LayoutBackgroundRequests(CZipArchive& archive, const wchar_t* layoutName,
                                                              const SkipImage& skip);
