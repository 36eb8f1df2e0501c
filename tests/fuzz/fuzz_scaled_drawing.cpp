// Builds a panel from arbitrary layout bytes as a part of a window
// (CDialogBuilder::CreatePart) on a display above 100%, lays it out and
// paints it, and plans every image it draws as the Win32 painter does: the
// part of the art resampled to the display scale (PlanScaledPart), from
// ordinary or twice-size art, then the blits from that part over the
// control, clipped to a paint area that may lie apart from it. Every part
// lies within the art, and every blit takes from within the part and draws
// within the control and the paint area.
//
// The first 12 bytes pick the display (97 to 768 DPI), the art's density
// (1 or 2, or an odd pixel more than twice its design size), its design
// size, and the paint area; the rest is the layout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "toolkit/core/control.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/core/display_scale.h"
#include "toolkit/core/headless_host.h"
#include "toolkit/core/image_description.h"
#include "toolkit/core/nine_part.h"
#include "toolkit/core/render_context.h"

namespace {

bool Inside(const UIRect& inner, const UIRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

struct Art {
    int32_t width;
    int32_t height;
    int32_t density;
};

// Plans the images of each description as the painter does at `scale`.
class PlanningRender : public IRenderContext {
public:
    PlanningRender(const UIScale& scale, const Art& art) : m_scale(scale), m_art(art) {}

    void FillColor(const UIRect&, uint32_t) override {}
    void DrawText(const UIRect&, const wchar_t*, uint32_t, int, uint32_t) override {}
    void DrawBorder(const UIRect&, const UIRect&, uint32_t) override {}

    void DrawImage(const UIRect& control, const UIRect& paint, const wchar_t* description,
                   const wchar_t* modify) override {
        for (const ImageDrawItem& item : ReadImageDescription(description, modify)) {
            const ScaledImagePart part =
                PlanScaledPart(item, m_art.width, m_art.height, m_scale, m_art.density, &control);
            if (part.source.IsEmpty()) continue;
            if (!Inside(part.source, UIRect{0, 0, m_art.width, m_art.height})) std::abort();
            if (part.size.cx < 1 || part.size.cy < 1) std::abort();
            const UIRect whole{0, 0, part.size.cx, part.size.cy};
            for (const ImageBlit& blit : PlanImageBlits(part.item, part.size.cx, part.size.cy, control, paint)) {
                if (blit.source.IsEmpty() || blit.dest.IsEmpty()) std::abort();
                if (!Inside(blit.source, whole) || !Inside(blit.dest, control)) std::abort();
                UIRect painted;
                if (!IntersectUIRect(painted, blit.dest, paint)) std::abort();
            }
        }
    }

private:
    UIScale m_scale;
    Art m_art;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kHeader = 12;
    if (size < kHeader) return 0;
    const UIScale scale(UIScale::kBaseDpi + 1 + (data[0] | data[1] << 8) % (UIScale::kMaxDpi - UIScale::kBaseDpi));
    const int32_t density = data[2] % 2 + 1;
    const int32_t odd = (data[2] >> 1) & 1;
    const Art art{(data[3] % 200 + 1) * density + odd, (data[4] % 200 + 1) * density + odd, density};
    const UIRect client{0, 0, data[5] * 4 + 1, data[6] * 4 + 1};
    // A paint area inside the window, and one beside it that the controls
    // may reach only where they stick out of the window.
    const UIRect inside{data[7], data[8], data[7] + data[9] * 2, data[8] + data[10] * 2};
    const UIRect beside{client.right, 0, client.right + 64 + data[11], client.bottom};

    CHeadlessHost host(14, scale);
    std::unique_ptr<CControlUI> panel(CDialogBuilder().CreatePart(data + kHeader, size - kHeader, host));
    if (!panel) return 0;
    PlanningRender render(scale, art);
    for (const UIRect& at : {client, UIRect{-40, -40, client.right - 40, client.bottom - 40}}) {
        panel->SetPos(at);
        for (const UIRect& paint : {client, inside, beside}) panel->DoPaint(render, paint);
    }
    return 0;
}
