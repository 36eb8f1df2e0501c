// CZipWriter: writes a ZIP archive in memory, in the form CZipArchive reads:
// the entries' local headers and data in the order they are added, then the
// central directory, then the end record.
//
// The same entries always give the same bytes: every entry carries the
// earliest time a ZIP header can hold (1980-01-01 00:00:00), MS-DOS as its
// host and the "archive" attribute, so nothing of the writing machine or the
// moment shows in the archive. Names are written as the bytes given, with no
// flag; nothing is checked about them besides their length.
//
// Each entry is stored or deflated, as the caller chooses. A deflated entry
// is compressed as well as deflate can; when that shrinks it by less than a
// tenth (PNG images, which are compressed already), it is written as stored
// blocks of a deflate stream instead: still method 8, but a reader inflates
// it at copying speed rather than decoding codes that save next to nothing.
//
// Archives that would need ZIP64 (4 GiB or more, an entry of 4 GiB or more,
// 65535 entries or more) are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/zip_format.h"

enum class ZipMethod {
    Stored,
    Deflated,
};

// Where the records of an archive start.
struct ZipRecordOffsets {
    std::vector<size_t> localHeaders;    // one per entry, in the order added
    std::vector<size_t> centralHeaders;  // one per entry, once finished
    size_t endRecord = 0;                // once finished
};

class CZipWriter {
public:
    // An entry count of 0xFFFF would send a reader to a ZIP64 record.
    static constexpr size_t kMaxEntries = zip::kZip64Count - 1;
    static constexpr size_t kMaxNameLength = 0xFFFF;

    // Adds an entry after those added before. False, with the archive
    // unchanged, when it cannot be written: the archive is finished, the name
    // is longer than kMaxNameLength bytes, the data or the archive would
    // reach 4 GiB, there are kMaxEntries entries already, or zlib failed.
    bool Add(const std::string& name, const uint8_t* data, size_t size, ZipMethod method);
    bool Add(const std::string& name, const std::vector<uint8_t>& data, ZipMethod method);
    bool Add(const std::string& name, const std::string& data, ZipMethod method);

    // Ends the archive with the central directory and the end record, which
    // carries `comment`, and moves the archive into `out`. False, with `out`
    // empty, when the comment is longer than zip::kMaxCommentLength bytes,
    // the archive would reach 4 GiB, or it was finished before. No entry can
    // be added afterwards.
    bool Finish(std::vector<uint8_t>& out, const std::string& comment = std::string());

    size_t EntryCount() const { return m_central.size(); }
    // Where the records start in the bytes Finish gives.
    const ZipRecordOffsets& Records() const { return m_records; }

private:
    struct CentralEntry {
        std::string name;
        uint16_t method;
        uint32_t crc;
        uint32_t compressedSize;
        uint32_t uncompressedSize;
        uint32_t localHeaderOffset;
    };

    std::vector<uint8_t> m_bytes;
    std::vector<CentralEntry> m_central;
    ZipRecordOffsets m_records;
    bool m_finished = false;
};
