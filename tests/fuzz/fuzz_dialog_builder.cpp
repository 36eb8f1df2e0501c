// Builds a control tree from arbitrary layout bytes, then lays it out, paints
// it into a painter that draws nothing, hit-tests it and presses what it finds.
#include <cstddef>
#include <cstdint>
#include "toolkit/core/control_host.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/core/headless_host.h"
#include "toolkit/core/hit_test.h"

namespace {

// Overrides the four drawing calls with empty bodies, so DoPaint walks the whole tree and computes
// every rectangle while drawing nothing.
class NullRender : public IRenderContext {
public:
    void FillColor(const UIRect&, uint32_t) override {}
    void DrawImage(const UIRect&, const UIRect&, const wchar_t*, const wchar_t*) override {}
    void DrawText(const UIRect&, const wchar_t*, uint32_t, int, uint32_t) override {}
    void DrawBorder(const UIRect&, const UIRect&, uint32_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CHeadlessHost host;
    CControlUI* root = CDialogBuilder().Create(data, size, &host);
    // Input the builder rejects yields null and ends the run here.
    if (!root) return 0;
    NullRender render;
    // A normal client area and a tiny 3 by 2 one, so layout also meets sizes far below what
    // controls ask for.
    for (const UIRect client : {UIRect{0, 0, 634, 423}, UIRect{0, 0, 3, 2}}) {
        root->SetPos(client);
        root->DoPaint(render, client);
        // Probe points step 37 down and 53 across; in the 3 by 2 area only (0, 0) is probed, since
        // the next x is 53 and the next y is 37.
        for (int32_t y = 0; y < client.bottom; y += 37) {
            for (int32_t x = 0; x < client.right; x += 53) {
                CControlUI* hit = root->FindControlAt({x, y});
                // The query carries the point, the client size and the class of the control found
                // there, or null where nothing was hit.
                HitTestQuery query{{x, y}, {client.right, client.bottom}, {4, 4, 6, 6}, {0, 0, 0, 98}, false,
                                   hit ? hit->GetClass() : nullptr};
                volatile int code = DecideHitTest(query);
                (void)code;
                // Hit testing still runs on empty points; only events need a control.
                if (!hit) continue;
                // Events go in the order a click takes: enter, press, release, leave.
                hit->DoEvent({UIEventType::MouseEnter, {x, y}, 0});
                hit->DoEvent({UIEventType::ButtonDown, {x, y}, 0});
                hit->DoEvent({UIEventType::ButtonUp, {x, y}, 0});
                hit->DoEvent({UIEventType::MouseLeave, {x, y}, 0});
            }
        }
    }
    // host is declared first, so it outlives the tree deleted here.
    delete root;
    return 0;
}
