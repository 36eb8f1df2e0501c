/*
 * Checks how image names map to and from their @2x variants, which art and source rectangle a
 * button cell is drawn from at four DPI settings, and which archive entry a package picture name
 * resolves to. The first case tests TwiceSizeName and SingleSizeName as plain string functions.
 * The second feeds one fixed ImageDrawItem through PlanScaledPart with the density that
 * UsesTwiceSizeArt selects. The third builds an archive in memory with CZipWriter, opens it with
 * CZipArchive and asks ChoosePackageArt about each name.
 */
#include "toolkit/core/image_variants.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "toolkit/core/nine_part.h"
#include "toolkit/core/package_art.h"
#include "toolkit/core/zip_archive.h"
#include "tools/pack/zip_writer.h"

namespace {

// Converts each wide character to a char one by one, which is enough because every name in these
// tables is ASCII; it lets CAPTURE print names and lets results be compared with plain strings.
std::string Narrow(const CUIString& text) { return std::string(text.GetData(), text.GetData() + text.GetLength()); }

}  // namespace

TEST_CASE("the twice-size variant of a name, and the name a variant stands beside") {
    struct Case {
        const wchar_t* name;
        const char* twice;    // TwiceSizeName
        const char* single;   // SingleSizeName
    };
    const Case cases[] = {
        {L"close_n.png", "close_n@2x.png", ""},
        {L"art/Dot.PNG", "art/Dot@2x.PNG", ""},
        {L"close_n@2x.png", "", "close_n.png"},
        {L"loginBg@2X.Png", "", "loginBg.Png"},
        {L"Logo.png", "Logo@2x.png", ""},
        {L"readme.txt", "", ""},
        {L"png", "", ""},
        {L".png", "", ""},
        {L"@2x.png", "", ""},
        {L"a@2x@2x.png", "", "a@2x.png"},
        {L"", "", ""},
    };
    for (const Case& c : cases) {
        CAPTURE(Narrow(c.name));
        CHECK(Narrow(TwiceSizeName(c.name)) == c.twice);
        CHECK(Narrow(SingleSizeName(c.name)) == c.single);
    }
    // A null pointer is accepted and gives an empty result, like the empty name.
    CHECK(TwiceSizeName(nullptr).IsEmpty());
    CHECK(SingleSizeName(nullptr).IsEmpty());
}

TEST_CASE("which art a button cell is drawn from at 100%, 125%, 150% and 200%") {
    // The hot cell of a button strip (81 by 27, its variant 162 by 54) with
    // two-pixel corners: from 150% on the variant is drawn, its cell and
    // corners doubled in its own pixels, resampled to the scaled cell.
    struct Case {
        int32_t dpi;
        bool twice;
        UIRect part;          // in the pixels of the image drawn from
        UISize size;          // the cell on screen
        UIRect corner;        // on screen
    };
    const Case cases[] = {
        {96, false, {27, 0, 54, 27}, {27, 27}, {2, 2, 2, 2}},
        {120, false, {27, 0, 54, 27}, {34, 34}, {3, 3, 3, 3}},
        {144, true, {54, 0, 108, 54}, {41, 41}, {3, 3, 3, 3}},
        {192, true, {54, 0, 108, 54}, {54, 54}, {4, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.dpi);
        // UIScale is built from the DPI alone; 96 is the 100% row.
        const UIScale scale(c.dpi);
        CHECK(UsesTwiceSizeArt(scale) == c.twice);
        // With the variant the strip is passed as 162 by 54 instead of 81 by 27, while the source
        // and corners in item stay in plain-art pixels; PlanScaledPart multiplies them by the
        // density itself, giving the 54,0,108,54 source in the 144 and 192 rows.
        const int32_t density = UsesTwiceSizeArt(scale) ? kTwiceSizeDensity : 1;
        ImageDrawItem item;
        item.source = UIRect{27, 0, 54, 27};
        item.corner = UIRect{2, 2, 2, 2};
        // Worked numbers: at 120 DPI the 27-pixel cell scales to 33.75 and becomes 34, and the
        // 2-pixel corner to 2.5, which becomes 3; at 144 the cell is 40.5, which becomes 41, and
        // at 192 it is exactly 54 with 4-pixel corners.
        const ScaledImagePart part = PlanScaledPart(item, 81 * density, 27 * density, scale, density);
        CHECK(part.source == c.part);
        CHECK(part.size == c.size);
        CHECK(part.item.corner == c.corner);
    }
}

// At 144 DPI and above the @2x entry is picked when the archive holds one, with density 2 and the
// caller's case kept in the name. Otherwise, and for names already marked @2x or missing from the
// archive, the name comes back as given with density 1.
TEST_CASE("which picture of a package a name stands for at a scale") {
    CZipWriter writer;
    REQUIRE(writer.Add("both.png", std::string("1x"), ZipMethod::Stored));
    REQUIRE(writer.Add("both@2x.png", std::string("2x"), ZipMethod::Stored));
    REQUIRE(writer.Add("single.png", std::string("1x"), ZipMethod::Stored));
    std::vector<uint8_t> bytes;
    // Finish writes the completed archive into bytes, and Open then reads it from that buffer.
    REQUIRE(writer.Finish(bytes));
    CZipArchive archive;
    REQUIRE(archive.Open(bytes.data(), bytes.size()));
    struct Case {
        const wchar_t* name;
        int dpi;
        const wchar_t* entry;
        int density;
    };
    const Case cases[] = {
        {L"both.png", 96, L"both.png", 1},         {L"both.png", 143, L"both.png", 1},
        {L"both.png", 144, L"both@2x.png", 2},     {L"BOTH.PNG", 192, L"BOTH@2x.PNG", 2},
        {L"single.png", 192, L"single.png", 1},    {L"both@2x.png", 192, L"both@2x.png", 1},
        {L"absent.png", 192, L"absent.png", 1},
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.name));
        CAPTURE(c.dpi);
        const PackageArt art = ChoosePackageArt(archive, c.name, UIScale(c.dpi));
        CHECK(art.entry == c.entry);
        CHECK(art.density == c.density);
    }
}
