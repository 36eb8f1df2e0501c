// Geometry of drawing one image over a control: which part of the image goes
// where, cut into nine parts by the corner sizes, with the centre stretched or
// tiled. The result is a list of blits that the Win32 renderer performs one by
// one (stretching, copying or alpha-blending each).
#pragma once

#include "toolkit/core/display_scale.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/image_description.h"

#include <vector>

struct ImageBlit {
    UIRect source;   // in image pixels, never empty
    UIRect dest;     // in device pixels, never empty
    bool operator==(const ImageBlit& o) const { return source == o.source && dest == o.dest; }
};

struct NinePartLayout {
    UIRect source;        // the part of the image to use, already cut to the image
    UIRect dest;          // where it goes, already cut to the control
    UIRect corner;        // left and right border widths, top and bottom border heights
    bool hole = false;    // leave the centre out
    bool xtiled = false;  // repeat the centre horizontally in copies of its source width
    bool ytiled = false;  // repeat the centre vertically in copies of its source height
};

// The part of the image a `source` value selects: all zero means the whole
// image; otherwise the rectangle cut to the image. Empty when nothing is left.
UIRect CutSourceToImage(const UIRect& source, int32_t imageWidth, int32_t imageHeight);

// Where an item is drawn inside a control: the control itself, or the `dest`
// offsets (left/right from the control's left edge, top/bottom from its top
// edge) cut to the control. Empty when nothing of it lies in the control.
UIRect ResolveDestination(const ImageDrawItem& item, const UIRect& control);

// The nine-part blits, row by row from the top and left to right within a
// row: top-left corner, top edge, top-right corner, left edge, centre, right
// edge, then the bottom row. Corners are drawn at their natural size when both
// of their borders are above 0, edges when their border is above 0, the centre
// unless `hole`. Borders below 0 count as 0 and borders are at most as large
// as the source part. Corners and edges are cut where they would reach past
// the destination (their source cut by the same amount, as they are unscaled).
// Tiles are whole copies of the centre's source except the last in each
// direction, whose source is cut to the space left. Blits that miss `paint`
// and empty ones are left out.
std::vector<ImageBlit> ComputeNinePartBlits(const NinePartLayout& layout, const UIRect& paint);

// Everything above for one description item drawn from an image of the given
// size over a control: empty when the source or destination is empty or the
// destination misses the area being painted.
std::vector<ImageBlit> PlanImageBlits(const ImageDrawItem& item, int32_t imageWidth, int32_t imageHeight,
                                      const UIRect& control, const UIRect& paint);

// One description item drawn at a display scale. The part of the image it
// uses is resampled once to `size` device pixels (the design size of the
// part, scaled); the item is then drawn from that resampled part as at
// 100%, with PlanImageBlits: its source is the whole part, its corners and
// destination offsets are scaled, so corners keep their proportions and the
// edges and centre stretch as before. Corners are scaled by their edges,
// like rectangles: the left and top corners are their scaled sizes, the
// right and bottom ones end where the scaled edge between them and the
// middle lands. Each is within a pixel of its exact scaled size, and a
// middle of a pixel or more keeps at least one pixel. A plain item (no corners, no tiles)
// drawn smaller than that is resampled to its destination's size instead:
// filtered, not thinned out by the system's stretching.
// Where the part cannot be resampled (too large, or no memory for it),
// `unscaled` draws it from the image itself instead, left to the system's
// stretching: the same cell (source in the image's own pixels), its corners
// at their size in image pixels, its destination scaled.
struct ScaledImagePart {
    UIRect source;       // the part, in the pixels of the image drawn from; empty: nothing to draw
    UISize size;         // the resampled part, in device pixels
    ImageDrawItem item;  // what to draw from the resampled part
    ImageDrawItem unscaled;  // what to draw from the image itself instead
};

// Whether art of `density` image pixels per design pixel is drawn at `scale`
// from parts planned by PlanScaledPart: all of it but 1x art at 100%.
// Bitmaps made by code (density 0) are in device pixels already and are
// drawn as they are. Drawing and the prefetch worker both ask this.
inline bool DrawsFromScaledParts(const UIScale& scale, int32_t density) {
    return density > 0 && !(density == 1 && scale.IsUnity());
}

// Whether `item` is drawn as one piece: at full opacity, without corners,
// tiling or a hole. Where that piece also lands whole at its own size, the
// first drawing onto a cleared canvas resamples it straight into the canvas
// (image_drawing.h), and the prefetch worker leaves such a first background
// to it.
inline bool DrawsAsOnePiece(const ImageDrawItem& item) {
    return item.fade == 255 && item.corner == UIRect{} && !item.hole && !item.xtiled && !item.ytiled;
}

// The scaled part of `item` drawn from an image of imageWidth by imageHeight
// pixels that holds `density` image pixels per design pixel (1 for ordinary
// art, 2 for art drawn at twice the size): the description's source
// rectangle and corners are in design pixels, the part's source is in the
// image's own. `control`, when given, is the control the item is drawn over
// (device pixels), for the smaller destination above.
ScaledImagePart PlanScaledPart(const ImageDrawItem& item, int32_t imageWidth, int32_t imageHeight,
                               const UIScale& scale, int32_t density = 1, const UIRect* control = nullptr);
