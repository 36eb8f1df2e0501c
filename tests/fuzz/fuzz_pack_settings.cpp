// Reads arbitrary settings texts as mc-pack brand --settings checks them and
// as the shell reads them at start-up: the record is filled and its geometry
// scaled to displays from 96 to 768 DPI. Scaling keeps every number's sign,
// leaves it alone at 96 DPI and never makes it smaller at a larger scale.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/client_config.h"
#include "tools/pack/brand_checks.h"

namespace {

std::vector<int32_t> Geometry(const CMicroClientConfig& record) {
    std::vector<int32_t> numbers;
    for (const UIRect& r : {record.GetLoginWebRect(), record.GetMiniRect(), record.GetCloseRect()})
        numbers.insert(numbers.end(), {r.left, r.top, r.right, r.bottom});
    numbers.insert(numbers.end(), {record.GetLoginFrameSize().cx, record.GetLoginFrameSize().cy});
    return numbers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> text(data, data + size);
    const BrandCheck check = CheckSettings(text, "settings.xml");
    if (!check.ok && (check.why.empty() || check.todo.empty())) std::abort();
    for (size_t offset : {size_t{0}, size / 2, size}) {
        volatile size_t line = LineOfWideOffset(text, offset);
        (void)line;
    }

    CConfigMarkup reader;
    if (!reader.LoadFromMem(text.data(), text.size())) return 0;
    CMicroClientConfig record;
    if (!reader.FillClientConfig(&record)) std::abort();
    const std::vector<int32_t> design = Geometry(record);
    std::vector<int32_t> smaller = design;
    const int32_t picked = UIScale::kMinDpi + static_cast<int32_t>(size % (UIScale::kMaxDpi - UIScale::kMinDpi + 1));
    for (int32_t dpi : {96, 120, 144, 168, 192, 240, 288, 384, 480, 576, 768}) {
        for (int32_t at : {dpi, picked}) {
            CMicroClientConfig scaled = record;
            scaled.ScaleGeometry(UIScale(at));
            const std::vector<int32_t> numbers = Geometry(scaled);
            for (size_t i = 0; i < numbers.size(); ++i) {
                if ((numbers[i] < 0) != (design[i] < 0) && numbers[i] != 0) std::abort();
                if (at == UIScale::kBaseDpi && numbers[i] != design[i]) std::abort();
            }
            if (at != dpi) continue;
            for (size_t i = 0; i < numbers.size(); ++i) {
                const int64_t before = smaller[i] < 0 ? -int64_t{smaller[i]} : smaller[i];
                const int64_t now = numbers[i] < 0 ? -int64_t{numbers[i]} : numbers[i];
                if (now < before) std::abort();
            }
            smaller = numbers;
        }
    }
    return 0;
}
