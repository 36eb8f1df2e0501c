#include "toolkit/core/nine_part.h"

#include <algorithm>
#include <cstdint>

namespace {

// One stretch of one axis: source pixels [srcFrom, srcTo) drawn over device
// pixels [dstFrom, dstTo). Device positions are 64-bit so that offsets and
// border sizes added to them cannot overflow; every span that survives lies
// inside the destination and therefore fits 32 bits again.
struct Span {
    int64_t srcFrom, srcTo, dstFrom, dstTo;
};

// One axis of the source part and the destination, with its two borders.
struct Axis {
    int64_t srcFrom, srcTo;   // source part
    int64_t dstFrom, dstTo;   // destination
    int64_t lead, trail;      // border sizes: left/top and right/bottom
    int64_t paintFrom, paintTo;
};

bool Shows(const Span& s, const Axis& a) {
    return s.srcTo > s.srcFrom && s.dstTo > s.dstFrom && s.dstTo > a.paintFrom && s.dstFrom < a.paintTo;
}

void AddIfShown(std::vector<Span>& spans, const Span& s, const Axis& a) {
    if (Shows(s, a)) spans.push_back(s);
}

// A border band is drawn unscaled; where it would reach past the destination
// it is cut, and its source with it.
Span CutBorder(Span s, const Axis& a) {
    if (s.dstFrom < a.dstFrom) {
        s.srcFrom += a.dstFrom - s.dstFrom;
        s.dstFrom = a.dstFrom;
    }
    if (s.dstTo > a.dstTo) {
        s.srcTo -= s.dstTo - a.dstTo;
        s.dstTo = a.dstTo;
    }
    return s;
}

std::vector<Span> LeadBand(const Axis& a) {
    std::vector<Span> spans;
    if (a.lead > 0)
        AddIfShown(spans, CutBorder({a.srcFrom, a.srcFrom + a.lead, a.dstFrom, a.dstFrom + a.lead}, a), a);
    return spans;
}

std::vector<Span> TrailBand(const Axis& a) {
    std::vector<Span> spans;
    if (a.trail > 0)
        AddIfShown(spans, CutBorder({a.srcTo - a.trail, a.srcTo, a.dstTo - a.trail, a.dstTo}, a), a);
    return spans;
}

Span MiddleSpan(const Axis& a) {
    return {a.srcFrom + a.lead, a.srcTo - a.trail, a.dstFrom + a.lead, a.dstTo - a.trail};
}

std::vector<Span> StretchedMiddle(const Axis& a) {
    std::vector<Span> spans;
    AddIfShown(spans, MiddleSpan(a), a);
    return spans;
}

// Copies of the middle's source size laid from its start; the last one is cut
// to the space left. Only the copies that reach into the painted range are made.
std::vector<Span> TiledMiddle(const Axis& a) {
    std::vector<Span> spans;
    const Span m = MiddleSpan(a);
    const int64_t tile = m.srcTo - m.srcFrom;
    if (tile <= 0 || m.dstTo <= m.dstFrom) return spans;
    const int64_t from = std::max(m.dstFrom, a.paintFrom);
    const int64_t to = std::min(m.dstTo, a.paintTo);
    if (from >= to) return spans;
    for (int64_t at = m.dstFrom + (from - m.dstFrom) / tile * tile; at < to; at += tile) {
        const int64_t end = std::min(at + tile, m.dstTo);
        spans.push_back({m.srcFrom, m.srcFrom + (end - at), at, end});
    }
    return spans;
}

int64_t ClampBorder(int32_t border, int64_t size) {
    return std::min<int64_t>(std::max<int32_t>(border, 0), size);
}

Axis MakeAxis(int32_t srcFrom, int32_t srcTo, int32_t dstFrom, int32_t dstTo,
              int32_t lead, int32_t trail, int32_t paintFrom, int32_t paintTo) {
    const int64_t size = int64_t(srcTo) - srcFrom;
    return {srcFrom, srcTo, dstFrom, dstTo, ClampBorder(lead, size), ClampBorder(trail, size), paintFrom, paintTo};
}

enum Band { kLead, kMiddle, kTrail, kBandCount };

struct AxisBands {
    std::vector<Span> band[kBandCount];
    std::vector<Span> tiledMiddle;
};

AxisBands MakeBands(const Axis& a, bool tiled) {
    AxisBands b;
    b.band[kLead] = LeadBand(a);
    b.band[kMiddle] = StretchedMiddle(a);
    b.band[kTrail] = TrailBand(a);
    if (tiled) b.tiledMiddle = TiledMiddle(a);
    return b;
}

// The borders of one axis of a part `size` design pixels long, scaled by
// their edges: the lead border ends where its edge at `lead` lands, the
// trail border starts where its edge at size - trail lands. A middle of at
// least one pixel therefore keeps at least one (scaling never shrinks a
// length), and each border is within a pixel of its exact scaled size.
// Borders below 0 count as 0 and borders are at most the part.
void ScaleBorders(const UIScale& scale, int32_t size, int32_t lead, int32_t trail, int32_t& scaledLead,
                  int32_t& scaledTrail) {
    lead = std::clamp(lead, 0, size);
    trail = std::clamp(trail, 0, size);
    scaledLead = scale.Length(lead);
    scaledTrail = scale.Length(size) - scale.Length(size - trail);
}

UIRect ToRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    UIRect r;
    r.left = static_cast<int32_t>(left);
    r.top = static_cast<int32_t>(top);
    r.right = static_cast<int32_t>(right);
    r.bottom = static_cast<int32_t>(bottom);
    return r;
}

}  // namespace

UIRect CutSourceToImage(const UIRect& source, int32_t imageWidth, int32_t imageHeight) {
    if (source == UIRect{}) return ToRect(0, 0, std::max(imageWidth, 0), std::max(imageHeight, 0));
    UIRect image = ToRect(0, 0, imageWidth, imageHeight);
    UIRect cut;
    IntersectUIRect(cut, source, image);
    return cut;
}

UIRect ResolveDestination(const ImageDrawItem& item, const UIRect& control) {
    if (!item.hasDest) return control;
    const int64_t left = int64_t(control.left) + item.dest.left;
    const int64_t top = int64_t(control.top) + item.dest.top;
    const int64_t right = int64_t(control.left) + item.dest.right;
    const int64_t bottom = int64_t(control.top) + item.dest.bottom;
    const int64_t cutLeft = std::max<int64_t>(left, control.left);
    const int64_t cutTop = std::max<int64_t>(top, control.top);
    const int64_t cutRight = std::min<int64_t>(right, control.right);
    const int64_t cutBottom = std::min<int64_t>(bottom, control.bottom);
    if (cutLeft >= cutRight || cutTop >= cutBottom) return UIRect{};
    return ToRect(cutLeft, cutTop, cutRight, cutBottom);
}

std::vector<ImageBlit> ComputeNinePartBlits(const NinePartLayout& layout, const UIRect& paint) {
    std::vector<ImageBlit> blits;
    const UIRect& s = layout.source;
    const UIRect& d = layout.dest;
    const UIRect& c = layout.corner;
    if (s.IsEmpty() || d.IsEmpty() || paint.IsEmpty()) return blits;

    const AxisBands xs = MakeBands(
        MakeAxis(s.left, s.right, d.left, d.right, c.left, c.right, paint.left, paint.right), layout.xtiled);
    const AxisBands ys = MakeBands(
        MakeAxis(s.top, s.bottom, d.top, d.bottom, c.top, c.bottom, paint.top, paint.bottom), layout.ytiled);

    for (int row = 0; row < kBandCount; ++row) {
        for (int col = 0; col < kBandCount; ++col) {
            const bool centre = row == kMiddle && col == kMiddle;
            if (centre && layout.hole) continue;
            const std::vector<Span>& cols = centre && layout.xtiled ? xs.tiledMiddle : xs.band[col];
            const std::vector<Span>& rows = centre && layout.ytiled ? ys.tiledMiddle : ys.band[row];
            for (const Span& y : rows) {
                for (const Span& x : cols) {
                    blits.push_back({ToRect(x.srcFrom, y.srcFrom, x.srcTo, y.srcTo),
                                     ToRect(x.dstFrom, y.dstFrom, x.dstTo, y.dstTo)});
                }
            }
        }
    }
    return blits;
}

std::vector<ImageBlit> PlanImageBlits(const ImageDrawItem& item, int32_t imageWidth, int32_t imageHeight,
                                      const UIRect& control, const UIRect& paint) {
    NinePartLayout layout;
    layout.source = CutSourceToImage(item.source, imageWidth, imageHeight);
    layout.dest = ResolveDestination(item, control);
    layout.corner = item.corner;
    layout.hole = item.hole;
    layout.xtiled = item.xtiled;
    layout.ytiled = item.ytiled;
    return ComputeNinePartBlits(layout, paint);
}

ScaledImagePart PlanScaledPart(const ImageDrawItem& item, int32_t imageWidth, int32_t imageHeight,
                               const UIScale& scale, int32_t density, const UIRect* control) {
    ScaledImagePart part;
    if (density < 1) return part;
    const UIRect design = CutSourceToImage(item.source, imageWidth / density, imageHeight / density);
    part.size = UISize{scale.Length(design.Width()), scale.Length(design.Height())};
    if (design.IsEmpty() || part.size.cx < 1 || part.size.cy < 1) return part;
    part.source = ToRect(int64_t(design.left) * density, int64_t(design.top) * density,
                         int64_t(design.right) * density, int64_t(design.bottom) * density);
    part.item = item;
    part.item.source = UIRect{0, 0, part.size.cx, part.size.cy};
    ScaleBorders(scale, design.Width(), item.corner.left, item.corner.right, part.item.corner.left,
                 part.item.corner.right);
    ScaleBorders(scale, design.Height(), item.corner.top, item.corner.bottom, part.item.corner.top,
                 part.item.corner.bottom);
    part.item.dest = scale.Rect(item.dest);
    part.unscaled = item;
    part.unscaled.source = part.source;
    part.unscaled.dest = part.item.dest;
    part.unscaled.corner = ToRect(int64_t(std::clamp(item.corner.left, 0, design.Width())) * density,
                                  int64_t(std::clamp(item.corner.top, 0, design.Height())) * density,
                                  int64_t(std::clamp(item.corner.right, 0, design.Width())) * density,
                                  int64_t(std::clamp(item.corner.bottom, 0, design.Height())) * density);
    const bool plain = item.corner == UIRect{} && !item.xtiled && !item.ytiled;
    if (control != nullptr && plain) {
        const UIRect dest = ResolveDestination(part.item, *control);
        if (!dest.IsEmpty() && dest.Width() <= part.size.cx && dest.Height() <= part.size.cy) {
            part.size = UISize{dest.Width(), dest.Height()};
            part.item.source = UIRect{0, 0, part.size.cx, part.size.cy};
        }
    }
    return part;
}
