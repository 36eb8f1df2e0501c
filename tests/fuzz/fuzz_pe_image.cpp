// Fuzzes the PE header reader with arbitrary file bytes, and the block text
// and split that follow it. Checks what any accepted image must satisfy.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/launch_block.h"
#include "toolkit/core/pe_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PeImageInfo headers;
    const PeStatus headerStatus = ReadPeHeaders(data, size, headers);
    PeImageInfo info;
    if (ReadPeImage(data, size, info) != PeStatus::Ok) return 0;
    if (info.dataEnd > size || info.sectionCount == 0 || info.contentEnd < info.dataEnd) std::abort();
    // A whole image's headers read alone give the same image data end.
    if (headerStatus != PeStatus::Ok || headers.dataEnd != info.dataEnd || headers.kind != info.kind) std::abort();

    // The bytes at the image data end, as the shell reads them: at most 256, to the first zero.
    const size_t available = size - info.dataEnd;
    const size_t read = available < kLaunchBlockReadSize ? available : kLaunchBlockReadSize;
    const std::string text = LaunchBlockText(data + info.dataEnd, read);
    if (text.size() > read || text.find('\0') != std::string::npos) std::abort();
    for (const std::string& piece : SplitString(text, "|"))
        if (piece.empty() || piece.find('|') != std::string::npos) std::abort();
    return 0;
}
