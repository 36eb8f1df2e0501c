// Loading background images on a worker thread: what the worker hands over
// must be exactly what loading on first use makes, the window's thread must
// take it instead of decoding the image itself, and anything the worker was
// not asked for, or asked for with another mask, is left to loading as usual.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/images/fixtures.h"
#include "toolkit/core/container.h"
#include "toolkit/core/control.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/core/headless_host.h"
#include "toolkit/core/image_description.h"
#include "toolkit/core/nine_part.h"
#include "toolkit/win32/image_drawing.h"
#include "toolkit/win32/image_loader.h"
#include "toolkit/win32/ui_process.h"
#include "toolkit/win32/win_geometry.h"
#include "toolkit/win32/image_prefetch.h"
#include "toolkit/win32/paint_manager.h"

namespace {

constexpr uint32_t kMagentaMask = 0xFFFF00FFu;

// The pixel bytes of a 32-bit DIB section.
std::vector<uint8_t> BitsOf(HBITMAP bitmap) {
    DIBSECTION section = {};
    if (bitmap == nullptr || ::GetObjectW(bitmap, sizeof(section), &section) != sizeof(section)) return {};
    const auto* bits = static_cast<const uint8_t*>(section.dsBm.bmBits);
    const size_t size = static_cast<size_t>(section.dsBm.bmWidthBytes) * section.dsBm.bmHeight;
    return bits != nullptr ? std::vector<uint8_t>(bits, bits + size) : std::vector<uint8_t>();
}

// Whether a bitmap of `width` by `height` with the alpha flag `alpha` is the
// very image loading on first use makes for `name` with `mask`; a see-through
// window sets the alpha flag of every image.
void CheckSameAsDirectLoad(HBITMAP bitmap, int width, int height, bool alpha, const wchar_t* name, uint32_t mask,
                           bool seeThrough = false) {
    LoadedImageBitmap direct;
    REQUIRE(LoadImageBitmap(name, nullptr, mask, direct) == ImageLoadStatus::Ok);
    CHECK(width == direct.width);
    CHECK(height == direct.height);
    CHECK(alpha == (direct.alpha || seeThrough));
    const std::vector<uint8_t> bits = BitsOf(bitmap);
    CHECK_FALSE(bits.empty());
    CHECK(bits == BitsOf(direct.bitmap.Get()));
}

void CheckSameAsDirectLoad(const LoadedImageBitmap& taken, const wchar_t* name, uint32_t mask) {
    CheckSameAsDirectLoad(taken.bitmap.Get(), taken.width, taken.height, taken.alpha, name, mask);
}

void CheckSameAsDirectLoad(const tagTImageInfo& record, const wchar_t* name, uint32_t mask, bool seeThrough) {
    CheckSameAsDirectLoad(record.hBitmap.Get(), record.nX, record.nY, record.alphaChannel, name, mask, seeThrough);
}

std::vector<CImagePrefetch::Request> Requests(std::initializer_list<CImagePrefetch::Request> list) { return list; }

}  // namespace

TEST_CASE("the worker hands over each requested image once, only for the mask it was asked with") {
    const std::vector<uint8_t>& package = TestPackageBytes();
    CImagePrefetch prefetch;
    REQUIRE(prefetch.Start(package.data(), package.size(),
                           Requests({{Fixture::kSpot, kMagentaMask, {}}, {Fixture::kQuad, 0, {}}, {L"absent.png", 0, {}}})));
    CHECK(prefetch.HasPending());

    LoadedImageBitmap taken;
    std::vector<CImagePrefetch::Part> parts;
    CHECK_FALSE(prefetch.Take(Fixture::kSpot, 0, taken, parts));   // another mask: load as usual
    REQUIRE(prefetch.Take(Fixture::kSpot, kMagentaMask, taken, parts));
    CheckSameAsDirectLoad(taken, Fixture::kSpot, kMagentaMask);
    CHECK(taken.alpha);   // the mask made the opaque magenta pixel transparent
    CHECK_FALSE(prefetch.Take(Fixture::kSpot, kMagentaMask, taken, parts));   // handed over already

    CHECK_FALSE(prefetch.Take(L"absent.png", 0, taken, parts));   // not in the package
    CHECK_FALSE(prefetch.Take(Fixture::kRed, 0, taken, parts));    // never requested
    REQUIRE(prefetch.Take(Fixture::kQuad, 0, taken, parts));
    CheckSameAsDirectLoad(taken, Fixture::kQuad, 0);
}

TEST_CASE("a prefetch starts only with something to load, and one at a time") {
    const std::vector<uint8_t>& package = TestPackageBytes();
    CImagePrefetch prefetch;
    CHECK_FALSE(prefetch.Start(package.data(), package.size(), {}));
    CHECK_FALSE(prefetch.Start(nullptr, 0, Requests({{Fixture::kRed, 0, {}}})));
    CHECK_FALSE(prefetch.HasPending());
    CHECK(prefetch.Start(package.data(), package.size(), Requests({{Fixture::kRed, 0, {}}})));
    CHECK_FALSE(prefetch.Start(package.data(), package.size(), Requests({{Fixture::kQuad, 0, {}}})));
    LoadedImageBitmap taken;
    std::vector<CImagePrefetch::Part> parts;
    CHECK_FALSE(prefetch.Take(Fixture::kQuad, 0, taken, parts));
    // Destroyed with the red image never taken: the worker is waited for and
    // its bitmap deleted.
}

TEST_CASE("a window's background images reach its cache as loading on first use makes them") {
    OpenTestPackage();
    struct Case {
        const wchar_t* background;
        const wchar_t* name;
        uint32_t askedMask;
        unsigned long decodedByWindow;   // by the window's own thread when asked for
    };
    const Case cases[] = {
        {L"file='loginBg.png' mask='0xffff00ff'", L"loginBg.png", kMagentaMask, 0},   // from the worker
        {L"file='loginBg.png' mask='0xffff00ff'", L"loginBg.png", 0, 1},              // another mask: loaded anew
        {L"file='spot.png' mask='0xffff00ff'", Fixture::kSpot, kMagentaMask, 1},      // small: loaded on first use
        {L"quad.png", Fixture::kQuad, 0, 1},
        {L"file='absent.png'", L"absent.png", 0, 0},                                  // nothing to load
    };
    for (const Case& c : cases) {
        CAPTURE(c.askedMask);
        for (const bool bkTrans : {false, true}) {
            CAPTURE(bkTrans);
            CPaintManagerUI manager;
            manager.SetBackgroundTransparent(bkTrans);
            auto* root = new CContainerUI;
            auto* child = new CControlUI;
            child->SetBkImage(c.background);
            root->Add(child);
            manager.AttachDialog(root);
            manager.PrefetchImages();

            // The worker's bitmap is taken as it is: this thread decodes
            // nothing for it, now or at a later paint.
            const unsigned long decodedBefore = ImagesDecodedOnThisThread();
            const tagTImageInfo* record = manager.GetImageEx(c.name, nullptr, c.askedMask);
            CHECK(ImagesDecodedOnThisThread() - decodedBefore == c.decodedByWindow);
            CHECK(manager.GetImageEx(c.name, nullptr, c.askedMask) == record);
            CHECK(ImagesDecodedOnThisThread() - decodedBefore == c.decodedByWindow);
            LoadedImageBitmap direct;
            if (LoadImageBitmap(c.name, nullptr, c.askedMask, direct) != ImageLoadStatus::Ok) {
                CHECK(record == nullptr);
                continue;
            }
            REQUIRE(record != nullptr);
            CHECK(record->dwMask == c.askedMask);
            CheckSameAsDirectLoad(*record, c.name, c.askedMask, bkTrans);
        }
    }
}

TEST_CASE("before the window exists, a layout's backgrounds are read from the package and prefetched") {
    OpenTestPackage();
    constexpr uint32_t kLoginBgMask = 0xFFFF00FFu;   // the mask login.xml gives loginBg.png
    struct Case {
        const wchar_t* layout;
        unsigned long decodedByWindow;   // loginBg.png, by the window's own thread
    };
    for (const Case& c : {Case{L"login.xml", 0}, Case{L"absent.xml", 1}}) {
        CAPTURE(c.layout == std::wstring(L"login.xml"));
        CPaintManagerUI manager;
        manager.PrefetchLayoutImages(c.layout, UIScale());
        const unsigned long decodedBefore = ImagesDecodedOnThisThread();
        const tagTImageInfo* record = manager.GetImageEx(L"loginBg.png", nullptr, kLoginBgMask);
        CHECK(ImagesDecodedOnThisThread() - decodedBefore == c.decodedByWindow);
        REQUIRE(record != nullptr);
        CheckSameAsDirectLoad(*record, L"loginBg.png", kLoginBgMask, false);
    }
}

TEST_CASE("at a display scale the worker also makes the parts the backgrounds draw, as drawing would") {
    // The login background drawn whole and a cell of the quad drawn alone,
    // at 150%: the worker hands over both parts with the image, resampled
    // exactly as the cache resamples a part it is asked for.
    const std::vector<uint8_t>& package = TestPackageBytes();
    const UIScale scale(144);
    ImageDrawItem whole;
    whole.name = L"loginBg.png";
    whole.mask = kMagentaMask;
    ImageDrawItem cell = whole;
    cell.source = UIRect{1, 0, 2, 1};
    CImagePrefetch prefetch;
    REQUIRE(prefetch.Start(package.data(), package.size(),
                           Requests({{L"loginBg.png", kMagentaMask, {whole, cell, whole}}}), scale));
    LoadedImageBitmap taken;
    std::vector<CImagePrefetch::Part> parts;
    REQUIRE(prefetch.Take(L"loginBg.png", kMagentaMask, taken, parts));
    REQUIRE(parts.size() == 2);   // the whole image once, though two items draw it
    for (const CImagePrefetch::Part& part : parts) {
        const ScaledImagePart plan = PlanScaledPart(part.source == UIRect{0, 0, taken.width, taken.height} ? whole : cell,
                                                    taken.width, taken.height, scale);
        CHECK(part.source == plan.source);
        CHECK(part.image.width == plan.size.cx);
        CHECK(part.image.height == plan.size.cy);
        LoadedImageBitmap direct;
        REQUIRE(ResampleImageBitmap(taken.bitmap.Get(), plan.source, plan.size, direct) == ImageLoadStatus::Ok);
        CHECK(BitsOf(part.image.bitmap.Get()) == BitsOf(direct.bitmap.Get()));
    }
}

namespace {

// Every control of a tree, parents first.
void AllControls(CControlUI* control, std::vector<CControlUI*>& out) {
    out.push_back(control);
    if (CContainerUI* container = control->AsContainer()) {
        for (int i = 0; i < container->GetCount(); ++i) AllControls(container->GetItemAt(i), out);
    }
}

}  // namespace

TEST_CASE("what the worker makes of the shipped layouts is what their first paint draws from") {
    // Each shipped window at the size it is shown at (in 96-DPI pixels),
    // prefetched before it exists as start-up does; every background the
    // worker was asked for is then drawn as a paint draws it, parents first
    // onto a cleared canvas, and must find the picture and each part it
    // draws from made already: the paint's thread decodes and resamples
    // nothing for it. The one exception is the first background drawn as one
    // piece onto the cleared canvas: the worker makes no part of it, and the
    // paint resamples it straight into the canvas, making no bitmap for it.
    // Two fixture layouts have a large first background that is not: one in
    // nine parts, one over a colour.
    OpenTestPackage();
    CZipArchive* archive = UIProcess().skin.Archive();
    REQUIRE(archive != nullptr);
    struct Window {
        const wchar_t* layout;
        UISize size;
    };
    const Window windows[] = {
        {L"login.xml", UISize{1235, 728}},
        {L"loginWebWnd.xml", UISize{601, 320}},
        {L"playGameWindow.xml", UISize{1286, 768}},
        {Fixture::kFramedLayout, UISize{1235, 728}},
        {Fixture::kColouredLayout, UISize{1235, 728}},
    };
    size_t drawnFromWorker = 0;
    size_t drawnOnClear = 0;
    for (const Window& w : windows) {
        for (const int dpi : {120, 144, 192}) {
            CAPTURE(std::wstring(w.layout));
            CAPTURE(dpi);
            const UIScale scale(dpi);
            CPaintManagerUI manager;
            manager.GetImages().SetScale(scale);
            manager.PrefetchLayoutImages(w.layout, scale);
            const std::vector<CImagePrefetch::Request> asked =
                LayoutBackgroundRequests(*archive, w.layout, [](const wchar_t*) { return false; });

            std::vector<uint8_t> text;
            REQUIRE(CDialogBuilder::ExtractLayout(*archive, w.layout, text));
            CHeadlessHost host(14, scale);
            std::unique_ptr<CControlUI> root(CDialogBuilder().Create(text.data(), text.size(), &host));
            REQUIRE(root != nullptr);
            const UIRect area{0, 0, scale.Length(w.size.cx), scale.Length(w.size.cy)};
            root->SetPos(area);
            CDibCanvas canvas;
            REQUIRE(canvas.Create(area.Width(), area.Height()));

            std::vector<CControlUI*> controls;
            AllControls(root.get(), controls);
            bool clear = true;
            for (CControlUI* control : controls) {
                // A colour filled, as a paint fills it first, ends the clear canvas.
                if (control->GetBkColor() != 0) clear = false;
                const CUIString background = control->GetBkImage();
                const auto requested = std::find_if(asked.begin(), asked.end(), [&](const CImagePrefetch::Request& r) {
                    return !background.IsEmpty() && background.Find(r.name.GetData()) >= 0;
                });
                if (requested == asked.end()) continue;
                const unsigned long decoded = ImagesDecodedOnThisThread();
                const unsigned long resampled = ResamplesAskedOnThisThread();
                const unsigned long bitmaps = DibsRequestedOnThisThread();
                const bool onePieceOnClear =
                    clear && DrawsAsOnePiece(ReadImageDescription(background.GetData()).at(0));
                const RECT pos = ToRECT(control->GetPos());
                CHECK(CRenderEngine::DrawImageString(canvas.GetDC(), &manager.GetImages(), pos, pos,
                                                     background.GetData(), nullptr, &clear));
                CHECK(ImagesDecodedOnThisThread() == decoded);
                if (onePieceOnClear) {
                    // Straight into the canvas: no bitmap, and no part kept,
                    // none made by the worker either.
                    CHECK(DibsRequestedOnThisThread() == bitmaps);
                    CHECK(requested->items.empty());
                    const tagTImageInfo* image = manager.GetImages().Find(requested->name.GetData());
                    REQUIRE(image != nullptr);
                    const ImageDrawItem item = ReadImageDescription(background.GetData()).at(0);
                    const ScaledImagePart part =
                        PlanScaledPart(item, image->nX, image->nY, scale, image->nDensity, &control->GetPos());
                    CHECK_FALSE(manager.GetImages().HasScaledPart(*image, part.source, part.size));
                    ++drawnOnClear;
                } else {
                    CHECK(ResamplesAskedOnThisThread() == resampled);
                }
                CHECK_FALSE(clear);
                ++drawnFromWorker;
            }
        }
    }
    // The login background at each of the three scales: drawn first onto the
    // login window's cleared canvas, and in each fixture layout from the
    // worker's parts.
    CHECK(drawnFromWorker == 9);
    CHECK(drawnOnClear == 3);
}
