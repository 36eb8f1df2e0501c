#include "toolkit/win32/image_prefetch.h"

#include <process.h>

#include <algorithm>
#include <new>
#include <utility>

#include "toolkit/core/container.h"
#include "toolkit/core/control.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/core/image_description.h"
#include "toolkit/core/image_variants.h"
#include "toolkit/core/package_art.h"
#include "toolkit/core/markup.h"
#include "toolkit/core/nine_part.h"
#include "toolkit/core/zip_archive.h"

namespace {

constexpr unsigned kWorkerStackBytes = 256 * 1024;

}  // namespace

CImagePrefetch::~CImagePrefetch() { Clear(); }

bool CImagePrefetch::Start(const uint8_t* data, size_t size, std::vector<Request> requests, const UIScale& scale) {
    if (HasPending() || data == nullptr || size == 0 || requests.empty()) return false;
    m_data = data;
    m_size = size;
    m_scale = scale;
    m_slots.clear();
    for (Request& request : requests) {
        Slot slot;
        slot.request = std::move(request);
        m_slots.push_back(std::move(slot));
    }
    // Decoding needs little stack; reserving the program's default for it
    // would only add to the process's memory.
    const uintptr_t thread = ::_beginthreadex(nullptr, kWorkerStackBytes, &CImagePrefetch::Run, this,
                                              STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == 0) {
        // No worker: nothing is pending and every image loads on first use.
        m_slots.clear();
        return false;
    }
    m_thread.Reset(reinterpret_cast<HANDLE>(thread));
    return true;
}

unsigned __stdcall CImagePrefetch::Run(void* self) {
    static_cast<CImagePrefetch*>(self)->LoadAll();
    return 0;
}

void CImagePrefetch::LoadAll() {
    // The process-wide archive object keeps state between calls, so the
    // worker reads the same bytes through an object of its own.
    CZipArchive archive;
    if (!archive.Open(m_data, m_size)) return;
    for (Slot& slot : m_slots) {
        // Where the scale takes twice-size art and the package has it, the
        // variant is loaded and handed over under its own name.
        const PackageArt art = ChoosePackageArt(archive, slot.request.name.GetData(), m_scale);
        slot.request.name = art.entry;
        const int32_t density = art.density;
        // Memory that runs out here must not end the process from this
        // thread: the image keeps what was made (its parts are made again
        // at paint where missing), or is loaded by the window itself.
        try {
            slot.status = LoadPackageImageBitmap(archive, slot.request.name.GetData(), slot.request.mask, slot.image);
            if (slot.status == ImageLoadStatus::Ok && DrawsFromScaledParts(m_scale, density)) MakeParts(slot, density);
        } catch (const std::bad_alloc&) {
        }
    }
}

void CImagePrefetch::MakeParts(Slot& slot, int32_t density) const {
    for (const ImageDrawItem& item : slot.request.items) {
        const ScaledImagePart plan = PlanScaledPart(item, slot.image.width, slot.image.height, m_scale, density);
        if (plan.source.IsEmpty()) continue;
        const bool made = std::any_of(slot.parts.begin(), slot.parts.end(), [&](const Part& part) {
            return part.source == plan.source && part.image.width == plan.size.cx &&
                   part.image.height == plan.size.cy;
        });
        if (made) continue;
        Part part;
        part.source = plan.source;
        if (ResampleImageBitmap(slot.image.bitmap.Get(), plan.source, plan.size, part.image) == ImageLoadStatus::Ok) {
            slot.parts.push_back(std::move(part));
        }
    }
}

void CImagePrefetch::Join() {
    if (!m_thread) return;
    ::WaitForSingleObject(m_thread.Get(), INFINITE);
    m_thread.Reset();
}

bool CImagePrefetch::Take(const wchar_t* name, uint32_t mask, LoadedImageBitmap& out, std::vector<Part>& parts) {
    if (!HasPending() || name == nullptr) return false;
    Join();
    for (auto slot = m_slots.begin(); slot != m_slots.end(); ++slot) {
        if (!(slot->request.name == name)) continue;
        if (slot->request.mask != mask || slot->status != ImageLoadStatus::Ok) return false;
        out = std::move(slot->image);
        parts = std::move(slot->parts);
        m_slots.erase(slot);
        return true;
    }
    return false;
}

void CImagePrefetch::Clear() {
    Join();
    m_slots.clear();
}

namespace {

// Package images smaller than this decode faster than a worker thread starts.
constexpr uint32_t kMinPrefetchBytes = 64 * 1024;

// Adds the images of `description` to `requests`. With `firstOnClear` its
// first item is the first thing a paint draws onto the cleared canvas; drawn
// as one piece, the paint resamples it straight into the canvas
// (image_drawing.h): the image is still decoded, but no part is made of it
// for that item.
void AddRequests(const wchar_t* description, const CZipArchive& archive, const SkipImage& skip, bool firstOnClear,
                 std::vector<CImagePrefetch::Request>& requests) {
    bool first = true;
    for (const ImageDrawItem& item : ReadImageDescription(description)) {
        const bool drawnOnClear = first && firstOnClear && DrawsAsOnePiece(item);
        first = false;
        if (!item.resType.IsEmpty() || skip(item.name.GetData())) continue;
        if (archive.GetEntrySize(archive.FindEntry(item.name.GetData())) < kMinPrefetchBytes) continue;
        auto listed = std::find_if(requests.begin(), requests.end(),
                                   [&](const CImagePrefetch::Request& r) { return r.name == item.name; });
        if (listed == requests.end()) {
            requests.push_back(CImagePrefetch::Request{item.name, item.mask, {}});
            listed = requests.end() - 1;
        }
        if (!drawnOnClear) listed->items.push_back(item);
    }
}

// Follows a paint down the tree (parents before children, in order): the
// canvas stays clear until the first element that draws anything.
class CClearCanvas {
public:
    // Whether the first image of an element's background is drawn while the
    // canvas is still clear; afterwards, whether the canvas is still clear.
    bool Visit(bool fillsColor, bool hasBackground, bool drawsOther) {
        const bool onClear = m_clear && !fillsColor && hasBackground;
        if (fillsColor || hasBackground || drawsOther) m_clear = false;
        return onClear;
    }

private:
    bool m_clear = true;
};

bool HasAttribute(const CMarkupNode& node, const wchar_t* name) {
    const wchar_t* value = node.GetAttributeValue(name);
    return value != nullptr && value[0] != L'\0';
}

}  // namespace

std::vector<CImagePrefetch::Request> TreeBackgroundRequests(CControlUI* root, const CZipArchive& archive,
                                                            const SkipImage& skip) {
    std::vector<CImagePrefetch::Request> requests;
    std::vector<CControlUI*> pending;
    CClearCanvas canvas;
    if (root != nullptr) pending.push_back(root);
    while (!pending.empty()) {
        CControlUI* control = pending.back();
        pending.pop_back();
        CContainerUI* container = control->AsContainer();
        // Anything but a container may draw more than its background.
        const bool onClear = canvas.Visit(control->GetBkColor() != 0, !control->GetBkImage().IsEmpty(),
                                          container == nullptr || !control->GetText().IsEmpty());
        AddRequests(control->GetBkImage().GetData(), archive, skip, onClear, requests);
        if (container != nullptr) {
            for (int i = container->GetCount() - 1; i >= 0; --i) pending.push_back(container->GetItemAt(i));
        }
    }
    return requests;
}

std::vector<CImagePrefetch::Request> LayoutBackgroundRequests(CZipArchive& archive, const wchar_t* layoutName,
                                                              const SkipImage& skip) {
    std::vector<CImagePrefetch::Request> requests;
    std::vector<uint8_t> text;
    CMarkup markup;
    if (!CDialogBuilder::ExtractLayout(archive, layoutName, text) || !markup.LoadFromMem(text.data(), text.size()))
        return requests;
    // Every element's background, in document order, without recursion.
    std::vector<CMarkupNode> pending{markup.GetRoot()};
    CClearCanvas canvas;
    while (!pending.empty()) {
        const CMarkupNode node = pending.back();
        pending.pop_back();
        if (!node.IsValid()) continue;
        const bool drawsOther = HasAttribute(node, L"text") || HasAttribute(node, L"normalimage") ||
                                HasAttribute(node, L"foreimage") || HasAttribute(node, L"bordercolor");
        const bool onClear =
            canvas.Visit(HasAttribute(node, L"bkcolor"), HasAttribute(node, L"bkimage"), drawsOther);
        AddRequests(node.GetAttributeValue(L"bkimage"), archive, skip, onClear, requests);
        pending.push_back(node.GetSibling());
        pending.push_back(node.GetChild());
    }
    return requests;
}
