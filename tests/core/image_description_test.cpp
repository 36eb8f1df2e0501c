#include "toolkit/core/image_description.h"

#include <doctest/doctest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Narrow(const CUIString& text) {
    std::string out;
    for (wchar_t c : text.Str()) out += static_cast<char>(c);
    return out;
}

std::string RectText(const UIRect& r) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
    return buf;
}

// The name followed by every value that differs from its default, so that a
// table row only spells out what the description changed.
std::string Summary(const ImageDrawItem& item) {
    const ImageDrawItem defaults;
    std::string s = Narrow(item.name);
    if (!item.resType.IsEmpty()) s += " restype=" + Narrow(item.resType);
    if (item.hasDest) s += " dest=" + RectText(item.dest);
    if (item.source != defaults.source) s += " source=" + RectText(item.source);
    if (item.corner != defaults.corner) s += " corner=" + RectText(item.corner);
    if (item.mask != defaults.mask) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(item.mask));
        s += std::string(" mask=") + buf;
    }
    if (item.fade != defaults.fade) s += " fade=" + std::to_string(item.fade);
    if (item.hole) s += " hole";
    if (item.xtiled) s += " xtiled";
    if (item.ytiled) s += " ytiled";
    return s;
}

// All items drawn, in order, separated by " | ".
std::string Read(const wchar_t* text, const wchar_t* modify = nullptr) {
    std::string out;
    for (const ImageDrawItem& item : ReadImageDescription(text, modify)) {
        if (!out.empty()) out += " | ";
        out += Summary(item);
    }
    return out;
}

struct Case {
    const wchar_t* text;
    std::string expected;
};

void RunTable(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        CAPTURE(Narrow(CUIString(c.text)));
        CHECK(Read(c.text) == c.expected);
    }
}

}  // namespace

TEST_CASE("items and the separators between them") {
    RunTable({
        // As the login layout writes it: two spaces between the items.
        {L"file='loginBg.png'  mask='0xffff00ff'", "loginBg.png mask=FFFF00FF"},
        {L"file='loginBg.png' mask='0xffff00ff'", "loginBg.png mask=FFFF00FF"},
        // A space then other blanks is fine: only the first character counts.
        {L"file='loginBg.png' \t\r\n mask='0xffff00ff'", "loginBg.png mask=FFFF00FF"},
        // Nothing, a tab or a line break right after the apostrophe ends reading.
        {L"file='loginBg.png'mask='0xffff00ff'", "loginBg.png"},
        {L"file='loginBg.png'\tmask='0xffff00ff'", "loginBg.png"},
        {L"file='loginBg.png'\r\nmask='0xffff00ff'", "loginBg.png"},
        // Blanks before the first key and around "=".
        {L"\r\n\t file \t= \n'a.png' fade = '7'", "a.png fade=7"},
        {L"file='PlayGameBg.png' corner='10,32,10,10' mask='0xffff00ff'",
         "PlayGameBg.png corner=10,32,10,10 mask=FFFF00FF"},
    });
}

TEST_CASE("a bare name and texts that break off keep what was applied") {
    RunTable({
        {L"loginBg.png", "loginBg.png"},
        // The name starts as the whole text and stays so when no file is read.
        {L"fade='9'", "fade='9' fade=9"},
        {L"file='a.png' fade='7", "a.png"},             // value not closed
        {L"file='a.png' fade=7 mask='1'", "a.png"},     // value not opened
        {L"file='a.png' fade '7' mask='1'", "a.png"},   // no "="
        {L"file='a.png' fade", "a.png"},                // text ends in a key
        {L"file='a.png' ", "a.png"},                    // text ends after the space
        {L"", ""},                                      // no name: nothing to draw
    });
    CHECK(Read(nullptr) == "");
}

TEST_CASE("empty values and unknown keys change nothing") {
    RunTable({
        {L"file='' mask='1'", "file='' mask='1' mask=00000001"},
        {L"file='a.png' fade='' mask='2'", "a.png mask=00000002"},
        {L"file='a.png' colour='5' fade='7'", "a.png fade=7"},
        {L"file='a.png' FILE='b.png' Fade='7'", "a.png"},   // keys are case-sensitive
        {L"='x' file='a.png'", "a.png"},                     // empty key
    });
}

TEST_CASE("values of each key") {
    RunTable({
        {L"file='a.png' mask='#FFFF00FF'", "a.png mask=FFFF00FF"},
        {L"file='a.png' mask='ff00ff'", "a.png mask=00FF00FF"},
        {L"file='a.png' fade='128'", "a.png fade=128"},
        {L"file='a.png' fade='256'", "a.png fade=0"},
        // 255 is the default, so these rows show no fade at all.
        {L"file='a.png' fade='3' fade='511'", "a.png"},
        {L"file='a.png' fade='3' fade='-1'", "a.png"},
        {L"file='a.png' source='54,0,90,27'", "a.png source=54,0,90,27"},
        {L"file='a.png' dest='0,0,0,0'", "a.png dest=0,0,0,0"},   // given, even if all zero
        {L"file='a.png' dest='1,2'", "a.png dest=1,2,0,0"},
        {L"file='a.png' hole='true' xtiled='true' ytiled='true'", "a.png hole xtiled ytiled"},
        {L"file='a.png' hole='True' xtiled='1' ytiled='yes'", "a.png"},
        {L"file='a.png' hole='true' hole='false'", "a.png"},
        {L"file='103' restype='PNG'", "103 restype=PNG"},
    });
}

TEST_CASE("a second image in one pass draws the first with the values so far") {
    RunTable({
        {L"file='a.png' fade='100' file='b.png' source='1,2,3,4'",
         "a.png fade=100 | b.png source=1,2,3,4 fade=100"},
        {L"file='a.png' file='b.png' file='c.png'", "a.png | b.png | c.png"},
        // res switches the name but does not count as naming an image...
        {L"res='a.png' file='b.png'", "b.png"},
        // ...while it still draws one that file had named.
        {L"file='a.png' res='b.png'", "a.png | b.png"},
        // restype counts as naming one: here the whole text, under that type.
        {L"restype='PNG' file='103'", "restype='PNG' file='103' restype=PNG | 103 restype=PNG"},
    });
}

TEST_CASE("the modifying description continues with the collected values") {
    struct ModifyCase {
        const wchar_t* text;
        const wchar_t* modify;
        std::string expected;
    };
    const ModifyCase cases[] = {
        {L"kefubtn.png", L"source='27,0,54,27'", "kefubtn.png source=27,0,54,27"},
        {L"file='a.png' fade='9'", L"mask='#FF000000'", "a.png mask=FF000000 fade=9"},
        // Naming is counted per pass: the first pass's file is replaced, not drawn.
        {L"file='a.png' fade='9'", L"file='b.png'", "b.png fade=9"},
        {L"file='a.png'", L"file='b.png' file='c.png'", "b.png | c.png"},
        // Each pass stops on its own.
        {L"file='a.png'\tfade='1'", L"fade='3'", "a.png fade=3"},
        {L"file='a.png'", L"bare.png", "a.png"},
        {L"file='a.png'", L"", "a.png"},
    };
    for (const ModifyCase& c : cases) {
        CAPTURE(Narrow(CUIString(c.text)));
        CAPTURE(Narrow(CUIString(c.modify)));
        CHECK(Read(c.text, c.modify) == c.expected);
    }
}
