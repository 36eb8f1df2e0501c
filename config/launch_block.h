// The launch block: a short "|"-separated text appended to the program file
// at the image data end, holding the login page address (field 0) and the
// customer-service address (field 1). It stays a narrow text until a user
// converts one field to a wide text.
//
// The image data end is the file offset where the raw data of the last entry
// of the section table ends (its PointerToRawData plus SizeOfRawData). The
// system's loader reads nothing past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/ui_string.h"

constexpr size_t kLaunchBlockReadSize = 256;  // bytes read at the image data end, in one read
constexpr size_t kLaunchBlockMaxText = 255;   // longest text a packaging step writes
constexpr char kLaunchBlockSeparator = '|';

constexpr size_t kLoginPageField = 0;
constexpr size_t kCustomerServiceField = 1;

// Splits text at every occurrence of delimiter. Empty pieces never enter the
// list: a leading, a doubled or a trailing delimiter adds nothing. An empty
// delimiter yields the empty list.
std::vector<std::string> SplitString(std::string text, std::string delimiter);

// The block's text within the bytes read at the image data end: everything up to the first
// zero byte, or all of them when none is zero. Nothing past size is read.
std::string LaunchBlockText(const uint8_t* bytes, size_t size);

// Field n of a block text as its users take it: nothing when the text holds
// no "|" at all (even if it is not empty), or when the split list has no
// element n.
bool SelectLaunchField(const std::string& text, size_t n, std::string& field);

// ---- Windows only (config/launch_block_win32.cpp) ----

// The full path of the program file (at most 259 characters).
void GetModulePath(CUIString& path);

// The image data end of the running program, from its own headers as mapped
// in memory.
uint32_t GetImageDataEnd();

// Reads the block of the program file at path into text. When the file
// cannot be opened it shows the "resource file missing" box and leaves text
// unchanged.
void ReadLaunchBlock(const CUIString& path, std::string& text);

// A field turned into a wide text; bytes of 0x80 and above are read in the
// system's ANSI code page.
CUIString LaunchFieldToWide(const std::string& field);

// The whole road of a user: module path, block, field n, wide text. False
// when the feature that needs the field is to stay inert.
bool ReadLaunchField(size_t n, CUIString& field);
