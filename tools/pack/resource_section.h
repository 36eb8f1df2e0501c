// Rewriting the resources of a built shell: the resource section is built
// anew from a list of resources, and the image around it is adjusted so that
// the system loads it as before. Code, data and relocations keep their
// addresses and bytes. Platform-free, so that the tool gives the same bytes
// on every system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/pe_image.h"
#include "tools/pack/pe_resources.h"

// Where the section that held the old resources goes when it is not the
// last section: it keeps its addresses in memory, so that nothing after it
// moves, but holds no bytes in the file any more, and takes this name.
constexpr const char* kFreedResourceSectionName = ".oldrsrc";

// Whether the sections' data lies where a rewrite can take the image apart
// and put it together again: the data of every section that has bytes in the
// file starts at or after the end of the headers (SizeOfHeaders, and the end
// of the section table), and no two sections' data overlap. False, with the
// reason naming the section, otherwise.
bool CheckSectionData(const PeImageInfo& info, std::string& why);

// Replaces every resource of `image` (the file as linked: everything up to
// its image data end; `info` read from it) with `resources`. When the
// resource section is the last section it is rewritten in place; otherwise
// it is emptied and a new last section takes the resources, which needs room
// for one more entry in the section table. The result has the new resource
// directory, section table, SizeOfImage and SizeOfInitializedData; its image
// data end is its size. Its checksum is the caller's to set once the whole
// file is known (SetPeChecksum). False, with the reason in `why`, when the
// image cannot be rewritten (CheckSectionData among others); `out` is then
// untouched. Nothing is read or written outside `image` and the result,
// whatever the headers say.
bool ReplaceResourceSection(const std::vector<uint8_t>& image, const PeImageInfo& info,
                            const std::vector<Resource>& resources, std::vector<uint8_t>& out, std::string& why);

// The PE checksum of `file` as the system's image tools compute it: the
// 16-bit one's complement sum of the file with the checksum field taken as
// zero, plus the file's length.
uint32_t PeChecksum(const std::vector<uint8_t>& file, uint64_t checksumOffset);
// Writes the checksum of the whole file into its optional header; nothing
// when the field does not lie within the file.
void SetPeChecksum(std::vector<uint8_t>& file, const PeImageInfo& info);
