#include <doctest/doctest.h>

#include <climits>

#include "toolkit/core/int_list.h"

TEST_CASE("integer lists take any single separator and read missing numbers as zero") {
    struct Case {
        const wchar_t* text;
        int32_t expected[4];
    };
    const Case cases[] = {
        {L"468,247,1069,567", {468, 247, 1069, 567}},
        {L"1,2;3 4", {1, 2, 3, 4}},
        {L"1, 2, 3, 4", {1, 2, 3, 4}},          // a space after a separator is skipped as leading white space
        {L"1,,2,3", {1, 0, 2, 3}},              // a doubled separator reads 0, the rest moves one field later
        {L"1 ,2,3,4", {1, 0, 2, 3}},            // so does a space before a separator
        {L"0x10,5,6,7", {0, 10, 5, 6}},         // "x" is the separator after 0
        {L"-5,+6,-0,7", {-5, 6, 0, 7}},
        {L"1,2", {1, 2, 0, 0}},                 // the text ends early: nothing past it is read
        {L"1,", {1, 0, 0, 0}},
        {L"", {0, 0, 0, 0}},
        {L"a,b,c,d", {0, 0, 0, 0}},             // no digits: zero and nothing consumed, so "a" is the separator
        {L"99999999999,-99999999999,1,2", {INT32_MAX, INT32_MIN, 1, 2}},
        {L"1,2,3,4,5,6", {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        CAPTURE(static_cast<const void*>(c.text));
        int32_t out[4] = {-7, -7, -7, -7};
        ParseIntList(c.text, out, 4);
        for (int i = 0; i < 4; ++i) CHECK(out[i] == c.expected[i]);
    }
}

TEST_CASE("single numbers, booleans and colours") {
    CHECK(ParseNumber(L"  27px") == 27);
    CHECK(ParseNumber(L"-3") == -3);
    CHECK(ParseNumber(L"x") == 0);
    CHECK(ParseNumber(nullptr) == 0);

    CHECK(ParseBool(L"true"));
    CHECK_FALSE(ParseBool(L"TRUE"));
    CHECK_FALSE(ParseBool(L"true "));
    CHECK_FALSE(ParseBool(L"1"));
    CHECK_FALSE(ParseBool(L"tru"));

    struct Colour {
        const wchar_t* text;
        uint32_t expected;
    };
    const Colour colours[] = {
        {L"#FF000000", 0xFF000000u}, {L"#00FFFBF0", 0x00FFFBF0u}, {L"0xffff00ff", 0xFFFF00FFu},
        {L"#0xFFA7A6AA", 0xFFA7A6AAu}, {L"ffa7a6aa", 0xFFA7A6AAu}, {L"#", 0u}, {L"#zz", 0u},
        {L"#123456789", 0xFFFFFFFFu},  // beyond 32 bits saturates like wcstoul
    };
    for (const Colour& c : colours) CHECK(ParseColor(c.text) == c.expected);
}
