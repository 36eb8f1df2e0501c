// Opens arbitrary bytes as an archive, looks up a few names both ways and
// extracts every entry. Besides memory faults it stops on a broken promise of
// the reader: a failed extraction must leave no data and name its cause, a
// successful one must report no error.
#include "toolkit/core/zip_archive.h"

#include <cstdlib>
#include <vector>

namespace {

// Modest, so that declared sizes cannot make the fuzzer spend its memory.
constexpr size_t kMaxEntrySize = 1 << 20;

void CheckOutcome(const CZipArchive& archive, bool ok, const std::vector<uint8_t>& out) {
    bool reportsError = archive.GetLastError() != ZipError::None;
    if (ok == reportsError || (!ok && !out.empty())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CZipArchive archive;
    bool opened = archive.Open(data, size);
    if (opened != archive.IsOpen()) std::abort();

    std::vector<uint8_t> out;
    const char* const names[] = {"login.xml", "LOGINBG.PNG", "skin\\close_n.png"};
    for (const char* name : names) {
        bool ok = archive.Extract(name, kMaxEntrySize, out);
        CheckOutcome(archive, ok, out);
    }
    bool ok = archive.Extract(L"playGameWindow.xml", kMaxEntrySize, out);
    CheckOutcome(archive, ok, out);

    for (int i = 0; i < archive.GetEntryCount(); ++i) {
        ok = archive.Extract(i, kMaxEntrySize, out);
        CheckOutcome(archive, ok, out);
    }
    return 0;
}
