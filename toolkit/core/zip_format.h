// The records of a ZIP archive, as CZipArchive reads them and CZipWriter
// writes them: signatures, record sizes and the offsets of the fields within
// each record (all little-endian). An archive is the local header and data of
// each entry in turn, then the central directory (one header per entry), then
// the end record, whose comment ends the archive.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zip {
// Local file header, followed by the name, its extra field and the data.
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kLocalVersionNeeded = 4;
constexpr size_t kLocalFlags = 6;
constexpr size_t kLocalMethod = 8;
constexpr size_t kLocalTime = 10;
constexpr size_t kLocalDate = 12;
constexpr size_t kLocalCrc = 14;
constexpr size_t kLocalCompressedSize = 18;
constexpr size_t kLocalUncompressedSize = 22;
constexpr size_t kLocalNameLength = 26;
constexpr size_t kLocalExtraLength = 28;

// Central directory file header, followed by the name, extra field and comment.
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kCentralVersionMadeBy = 4;
constexpr size_t kCentralVersionNeeded = 6;
constexpr size_t kCentralFlags = 8;
constexpr size_t kCentralMethod = 10;
constexpr size_t kCentralTime = 12;
constexpr size_t kCentralDate = 14;
constexpr size_t kCentralCrc = 16;
constexpr size_t kCentralCompressedSize = 20;
constexpr size_t kCentralUncompressedSize = 24;
constexpr size_t kCentralNameLength = 28;
constexpr size_t kCentralExtraLength = 30;
constexpr size_t kCentralCommentLength = 32;
constexpr size_t kCentralDiskNumber = 34;
constexpr size_t kCentralInternalAttributes = 36;
constexpr size_t kCentralExternalAttributes = 38;
constexpr size_t kCentralLocalOffset = 42;

// End-of-central-directory record, followed by the archive comment.
constexpr uint32_t kEndRecordSignature = 0x06054b50;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kEndDiskNumber = 4;
constexpr size_t kEndDirectoryDisk = 6;
constexpr size_t kEndEntriesOnDisk = 8;
constexpr size_t kEndEntriesTotal = 10;
constexpr size_t kEndDirectorySize = 12;
constexpr size_t kEndDirectoryOffset = 16;
constexpr size_t kEndCommentLength = 20;
constexpr size_t kMaxCommentLength = 0xFFFF;

// An entry count that sends the reader to a ZIP64 record; a plain archive
// holds one entry fewer at most.
constexpr uint16_t kZip64Count = 0xFFFF;

constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
// Version 2.0 of the format: what deflate needs to be read.
constexpr uint16_t kVersion20 = 20;
// The high byte of "version made by": the host whose file attributes the
// entry carries. MS-DOS attributes read the same on every system.
constexpr uint16_t kHostMsDos = 0;
constexpr uint32_t kAttributeArchive = 0x20;
// MS-DOS date of 1980-01-01 (the earliest a header can carry) at 00:00:00:
// day 1, month 1, year 1980 + 0.
constexpr uint16_t kEarliestDosDate = (1 << 5) | 1;
constexpr uint16_t kEarliestDosTime = 0;
}  // namespace zip
