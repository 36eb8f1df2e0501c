// Number syntax shared by the settings text and layout attributes: integer
// lists, single numbers, booleans and colours.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"

// Reads a decimal number the way the C library's wcstol does in base 10:
// leading white space, an optional sign, digits; saturates at the 32-bit
// limits. Where no digits stand it returns 0 and consumes nothing. On return
// *end points just past what was consumed.
int32_t ReadDecimal(const wchar_t* text, const wchar_t** end);

// Reads `count` integers from an integer list: a number, exactly one separator
// character of any kind, the next number, and so on. Numbers that the text
// ends before are 0; nothing past the terminating zero is read.
void ParseIntList(const wchar_t* text, int32_t* out, int count);

// A rectangle (left, top, right, bottom) and a size (width, height) written
// as integer lists, in settings values and layout attributes alike.
UIRect ParseRect(const wchar_t* text);
UISize ParseSize(const wchar_t* text);

// A single number as wtoi reads it (white space, sign, digits; 0 when none).
int32_t ParseNumber(const wchar_t* text);

// True only for the exact text "true".
bool ParseBool(const wchar_t* text);

// A colour 0xAARRGGBB: an optional leading "#", then hexadecimal digits, an
// "0x" prefix allowed. Text that holds no hexadecimal number reads as 0.
uint32_t ParseColor(const wchar_t* text);
