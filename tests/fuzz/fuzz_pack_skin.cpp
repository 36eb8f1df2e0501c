// Checks arbitrary skin packages as mc-pack brand --skin does: the layouts
// the shell needs are there, every layout reads and builds, the images they
// name are there and decode, and the error panel is built as a part of a
// window and searched for its controls. A refusal says why and what to do.
//
// Input that starts as a ZIP archive is the package itself. Any other input
// lists the package's entries, each after a line "@@ NAME", and is packed
// here (stored), so that the layouts' text is mutated as text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/pack/zip_writer.h"
#include "tools/pack/brand_checks.h"

namespace {

bool Pack(const uint8_t* data, size_t size, std::vector<uint8_t>& package) {
    static const char kMarker[] = "@@ ";
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.compare(0, 3, kMarker) != 0) return false;
    CZipWriter writer;
    size_t at = 0;
    while (at < text.size()) {
        const size_t nameEnd = text.find('\n', at);
        if (nameEnd == std::string::npos) break;
        const std::string name = text.substr(at + 3, nameEnd - at - 3);
        size_t next = text.find("\n@@ ", nameEnd);
        const size_t end = next == std::string::npos ? text.size() : next;
        next = next == std::string::npos ? text.size() : next + 1;
        const std::string content = text.substr(nameEnd + 1, end - nameEnd - 1);
        if (!writer.Add(name, content, ZipMethod::Stored)) return false;
        at = next;
    }
    return writer.Finish(package);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> package;
    if (size >= 4 && std::memcmp(data, "PK\x03\x04", 4) == 0) {
        package.assign(data, data + size);
    } else if (!Pack(data, size, package)) {
        return 0;
    }
    const BrandCheck check = CheckSkinPackage(package, "skin.zip");
    if (!check.ok && (check.why.empty() || check.todo.empty())) std::abort();
    if (check.ok && !check.why.empty()) std::abort();
    return 0;
}
