#include "toolkit/win32/image_prefetch.h"

#include <process.h>

#include <utility>

#include "toolkit/core/zip_archive.h"

namespace {

constexpr unsigned kWorkerStackBytes = 256 * 1024;

}  // namespace

CImagePrefetch::~CImagePrefetch() { Clear(); }

bool CImagePrefetch::Start(const uint8_t* data, size_t size, std::vector<Request> requests) {
    if (HasPending() || data == nullptr || size == 0 || requests.empty()) return false;
    m_data = data;
    m_size = size;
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
    m_thread = reinterpret_cast<HANDLE>(thread);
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
        slot.status = LoadPackageImageBitmap(archive, slot.request.name.GetData(), slot.request.mask, slot.image);
    }
}

void CImagePrefetch::Join() {
    if (m_thread == nullptr) return;
    ::WaitForSingleObject(m_thread, INFINITE);
    ::CloseHandle(m_thread);
    m_thread = nullptr;
}

bool CImagePrefetch::Take(const wchar_t* name, uint32_t mask, LoadedImageBitmap& out) {
    if (!HasPending() || name == nullptr) return false;
    Join();
    for (auto slot = m_slots.begin(); slot != m_slots.end(); ++slot) {
        if (!(slot->request.name == name)) continue;
        if (slot->request.mask != mask || slot->status != ImageLoadStatus::Ok) return false;
        out = slot->image;
        m_slots.erase(slot);
        return true;
    }
    return false;
}

void CImagePrefetch::Clear() {
    Join();
    for (Slot& slot : m_slots) {
        if (slot.image.bitmap != nullptr) ::DeleteObject(slot.image.bitmap);
    }
    m_slots.clear();
}
