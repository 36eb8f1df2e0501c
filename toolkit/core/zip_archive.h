// CZipArchive: reads the skin package, a ZIP archive held in memory.
//
// The archive is read in place: Open keeps a pointer to the caller's bytes,
// which must stay valid and unchanged while the archive is open. Entries may
// be stored or deflated; encrypted entries, other compression methods, ZIP64
// and archives split over several disks are refused. Every offset and length
// read from the bytes is checked against the buffer, so any input is safe to
// open and extract from.
//
// An archive object serves one thread at a time: extraction keeps the last
// error and zlib's inflate state in it. A reader on another thread opens an
// archive object of its own over the same bytes.
//
// Entry names are found the way layouts and image descriptions name them:
// every backslash in the wanted name reads as a forward slash, the ASCII
// letters compare without regard to case, and the first match in
// central-directory order wins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Why the last extraction failed. ZipErrorText gives each its fixed text.
enum class ZipError {
    None,          // the last call succeeded
    OpenFailed,    // the bytes are not a readable archive, or none is open
    NotFound,      // no entry has the wanted name
    EmptyEntry,    // the entry's uncompressed size is zero
    TooLarge,      // the entry's uncompressed size is above the caller's maximum
    UnzipFailed,   // the entry is unreadable: bad header, method, sizes, data or checksum
};

const char* ZipErrorText(ZipError error);

class CZipArchive {
public:
    // Names of more characters than this are never found. The wide overloads
    // apply it; a caller that converts a wide name to 8 bits itself applies
    // it to the wide name's length first.
    static constexpr size_t kMaxNameChars = 255;

    CZipArchive();
    ~CZipArchive();
    CZipArchive(const CZipArchive&) = delete;
    CZipArchive& operator=(const CZipArchive&) = delete;

    // Opens the archive in `data`; replaces any archive opened before. On
    // failure the archive is closed and the last error is OpenFailed.
    bool Open(const uint8_t* data, size_t size);
    void Close();
    bool IsOpen() const { return m_data != nullptr; }

    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }

    // Index of the first entry matching `name` (8-bit bytes, e.g. ANSI), or -1.
    int FindEntry(const char* name) const;
    // Wide overload: a name of kMaxNameChars + 1 characters or more, or one
    // holding any character from 0x80 up, is not found.
    int FindEntry(const wchar_t* name) const;
    // The uncompressed size the directory gives entry `index`; 0 for an index
    // out of range.
    uint32_t GetEntrySize(int index) const;
    // The entry's name as stored (8-bit bytes); empty for an index out of range.
    std::string GetEntryName(int index) const;

    // Extracts entry `index` into `out`, replacing its contents; an index of
    // -1 (as FindEntry answers) fails with NotFound. Fails with TooLarge when
    // the entry's uncompressed size is above `maxSize`. On failure `out` is
    // left empty and the cause is kept as the last error.
    bool Extract(int index, size_t maxSize, std::vector<uint8_t>& out);
    bool Extract(const char* name, size_t maxSize, std::vector<uint8_t>& out);
    bool Extract(const wchar_t* name, size_t maxSize, std::vector<uint8_t>& out);

    ZipError GetLastError() const { return m_lastError; }
    const char* GetLastErrorText() const { return ZipErrorText(m_lastError); }

private:
    // What the central directory says about one entry; the name points into
    // the caller's buffer.
    struct Entry {
        const uint8_t* name;
        uint16_t nameLength;
        uint16_t flags;
        uint16_t method;
        uint32_t crc;
        uint32_t compressedSize;
        uint32_t uncompressedSize;
        uint32_t localHeaderOffset;
    };

    // zlib's inflate state, kept from one extraction to the next.
    class Inflater;

    bool ReadCentralDirectory(size_t endRecord);
    ZipError ExtractEntry(const Entry& entry, size_t maxSize, std::vector<uint8_t>& out);
    bool Fail(ZipError error);

    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    std::vector<Entry> m_entries;
    ZipError m_lastError = ZipError::None;
    // Made at the first deflated entry and reset for each later one: setting
    // up zlib's state of several kilobytes costs a good part of inflating a
    // small layout, a reset a small fraction of it.
    std::unique_ptr<Inflater> m_inflater;
};
