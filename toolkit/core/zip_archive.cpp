#include "toolkit/core/zip_archive.h"

#include "toolkit/core/byte_view.h"
#include "toolkit/core/zip_format.h"

#include <cstring>

#include <zlib.h>

// The record layout is shared with the writer.
using namespace zip;

namespace {

// ZIP64 offsets and sizes (0xFFFFFFFF) are refused by the bounds and size
// checks: none fits a buffer under 4 GiB, and an uncompressed size of
// 0xFFFFFFFF disagrees with any stored or deflated data that does. An entry
// count of kZip64Count is refused where the end record is read.

// Deflate spends at least two bits (a one-bit length code and a one-bit
// distance code) on a 258-byte match, so no stream inflates to more than 1032
// times its own size. A larger declared size is a lie, refused before any
// allocation.
constexpr uint64_t kMaxDeflateRatio = 1032;

// True when [offset, offset + length) lies inside a buffer of `size` bytes.
// 64-bit arithmetic: offset and length come from 32-bit fields at most.
bool FitsIn(uint64_t offset, uint64_t length, uint64_t size) {
    return offset <= size && length <= size - offset;
}

// Searches backwards for the end record: it is the last thing in the archive,
// followed only by its comment, so it starts within the last 22 + 65535 bytes.
// Answers the record's offset, or `size` when there is none.
size_t FindEndRecord(const uint8_t* data, size_t size) {
    if (size < kEndRecordSize) return size;
    size_t lowest = size - kEndRecordSize > kMaxCommentLength ? size - kEndRecordSize - kMaxCommentLength : 0;
    for (size_t at = size - kEndRecordSize + 1; at-- > lowest;) {
        if (LoadLe32(data + at) != kEndRecordSignature) continue;
        size_t commentLength = LoadLe16(data + at + kEndCommentLength);
        if (commentLength <= size - at - kEndRecordSize) return at;
    }
    return size;
}

uint8_t FoldLetter(uint8_t c) {
    return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

uint8_t FoldWantedByte(uint8_t c) {
    return c == '\\' ? static_cast<uint8_t>('/') : FoldLetter(c);
}

bool NameMatches(const uint8_t* stored, size_t storedLength, const char* wanted, size_t wantedLength) {
    if (storedLength != wantedLength) return false;
    for (size_t i = 0; i < storedLength; ++i) {
        if (FoldLetter(stored[i]) != FoldWantedByte(static_cast<uint8_t>(wanted[i]))) return false;
    }
    return true;
}

// Output room past an entry's declared size while it is inflated. zlib's
// fast decoding loop runs only while at least 258 bytes of output room are
// left (the longest match), so with the room cut exactly to the declared size
// the last few hundred bytes would be decoded by its slower general loop.
constexpr uint32_t kInflateSlack = 258;

}  // namespace

class CZipArchive::Inflater {
public:
    Inflater() { std::memset(&m_stream, 0, sizeof(m_stream)); }
    ~Inflater() {
        if (m_ready) inflateEnd(&m_stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Inflates the raw deflate stream `in` into `out`, which has room for
    // `outRoom` bytes; true when the stream ends there having given exactly
    // `outSize` bytes (outSize <= outRoom).
    bool InflateExactly(const uint8_t* in, uint32_t inSize, uint8_t* out, uint32_t outRoom, uint32_t outSize) {
        // A reset leaves the state as a fresh one, whatever the last stream did.
        if (m_ready ? inflateReset(&m_stream) != Z_OK : !Start()) return false;
        m_stream.next_in = const_cast<Bytef*>(in);
        m_stream.avail_in = inSize;
        m_stream.next_out = out;
        m_stream.avail_out = outRoom;
        // A stream that gives more than outSize bytes either ends within the
        // extra room or fills it without ending; one that gives less ends
        // early. Both are refused by the count.
        const int status = inflate(&m_stream, Z_FINISH);
        // No pointer into the caller's buffers outlives the call.
        m_stream.next_in = nullptr;
        m_stream.next_out = nullptr;
        return status == Z_STREAM_END && m_stream.total_out == outSize;
    }

private:
    bool Start() {
        if (inflateInit2(&m_stream, -MAX_WBITS) != Z_OK) return false;
        m_ready = true;
        return true;
    }

    z_stream m_stream;
    bool m_ready = false;
};

CZipArchive::CZipArchive() = default;
CZipArchive::~CZipArchive() = default;

const char* ZipErrorText(ZipError error) {
    switch (error) {
    case ZipError::None: return "";
    case ZipError::OpenFailed: return "Error opening zip file";
    case ZipError::NotFound: return "Could not find ziped file";
    case ZipError::EmptyEntry: return "File is empty";
    case ZipError::TooLarge: return "File too large";
    case ZipError::UnzipFailed: return "Could not unzip file";
    }
    return "unknown error";
}

bool CZipArchive::Open(const uint8_t* data, size_t size) {
    Close();
    if (data == nullptr) return Fail(ZipError::OpenFailed);
    size_t endRecord = FindEndRecord(data, size);
    if (endRecord == size) return Fail(ZipError::OpenFailed);
    m_data = data;
    m_size = size;
    if (!ReadCentralDirectory(endRecord)) {
        Close();
        return Fail(ZipError::OpenFailed);
    }
    m_lastError = ZipError::None;
    return true;
}

void CZipArchive::Close() {
    m_data = nullptr;
    m_size = 0;
    m_entries.clear();
}

bool CZipArchive::ReadCentralDirectory(size_t endRecord) {
    const uint8_t* end = m_data + endRecord;
    uint16_t entriesOnDisk = LoadLe16(end + kEndEntriesOnDisk);
    uint16_t entriesTotal = LoadLe16(end + kEndEntriesTotal);
    uint32_t directorySize = LoadLe32(end + kEndDirectorySize);
    uint32_t directoryOffset = LoadLe32(end + kEndDirectoryOffset);
    bool singleDisk = LoadLe16(end + kEndDiskNumber) == 0 && LoadLe16(end + kEndDirectoryDisk) == 0 &&
                      entriesOnDisk == entriesTotal;
    if (!singleDisk || entriesTotal == kZip64Count) return false;
    // The directory lies before its end record.
    if (!FitsIn(directoryOffset, directorySize, endRecord)) return false;

    size_t at = directoryOffset;
    size_t directoryEnd = static_cast<size_t>(directoryOffset) + directorySize;
    m_entries.reserve(entriesTotal);
    for (uint16_t i = 0; i < entriesTotal; ++i) {
        if (!FitsIn(at, kCentralHeaderSize, directoryEnd)) return false;
        const uint8_t* header = m_data + at;
        if (LoadLe32(header) != kCentralSignature) return false;
        uint16_t nameLength = LoadLe16(header + kCentralNameLength);
        size_t recordSize = kCentralHeaderSize + nameLength + LoadLe16(header + kCentralExtraLength) +
                            LoadLe16(header + kCentralCommentLength);
        if (!FitsIn(at, recordSize, directoryEnd)) return false;
        Entry entry;
        entry.name = header + kCentralHeaderSize;
        entry.nameLength = nameLength;
        entry.flags = LoadLe16(header + kCentralFlags);
        entry.method = LoadLe16(header + kCentralMethod);
        entry.crc = LoadLe32(header + kCentralCrc);
        entry.compressedSize = LoadLe32(header + kCentralCompressedSize);
        entry.uncompressedSize = LoadLe32(header + kCentralUncompressedSize);
        entry.localHeaderOffset = LoadLe32(header + kCentralLocalOffset);
        m_entries.push_back(entry);
        at += recordSize;
    }
    return true;
}

int CZipArchive::FindEntry(const char* name) const {
    if (name == nullptr) return -1;
    size_t length = std::strlen(name);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (NameMatches(m_entries[i].name, m_entries[i].nameLength, name, length)) return static_cast<int>(i);
    }
    return -1;
}

uint32_t CZipArchive::GetEntrySize(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return 0;
    return m_entries[static_cast<size_t>(index)].uncompressedSize;
}

std::string CZipArchive::GetEntryName(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return std::string();
    const Entry& entry = m_entries[static_cast<size_t>(index)];
    return std::string(reinterpret_cast<const char*>(entry.name), entry.nameLength);
}

int CZipArchive::FindEntry(const wchar_t* name) const {
    if (name == nullptr) return -1;
    // On the stack: a lookup allocates nothing.
    char narrow[kMaxNameChars + 1];
    size_t length = 0;
    for (; *name != L'\0'; ++name) {
        if (length == kMaxNameChars) return -1;
        if (static_cast<uint32_t>(*name) >= 0x80) return -1;
        narrow[length++] = static_cast<char>(*name);
    }
    narrow[length] = '\0';
    return FindEntry(narrow);
}

bool CZipArchive::Extract(int index, size_t maxSize, std::vector<uint8_t>& out) {
    out.clear();
    if (!IsOpen()) return Fail(ZipError::OpenFailed);
    if (index < 0 || index >= GetEntryCount()) return Fail(ZipError::NotFound);
    ZipError error = ExtractEntry(m_entries[static_cast<size_t>(index)], maxSize, out);
    if (error != ZipError::None) {
        out.clear();
        return Fail(error);
    }
    m_lastError = ZipError::None;
    return true;
}

bool CZipArchive::Extract(const char* name, size_t maxSize, std::vector<uint8_t>& out) {
    return Extract(FindEntry(name), maxSize, out);
}

bool CZipArchive::Extract(const wchar_t* name, size_t maxSize, std::vector<uint8_t>& out) {
    return Extract(FindEntry(name), maxSize, out);
}

ZipError CZipArchive::ExtractEntry(const Entry& entry, size_t maxSize, std::vector<uint8_t>& out) {
    if (entry.uncompressedSize == 0) return ZipError::EmptyEntry;
    if (entry.uncompressedSize > maxSize) return ZipError::TooLarge;
    bool knownMethod = entry.method == kMethodStored || entry.method == kMethodDeflated;
    if (!knownMethod || (entry.flags & kFlagEncrypted) != 0) return ZipError::UnzipFailed;

    // The local header repeats the name and may carry an extra field of its
    // own length; the data follows both.
    if (!FitsIn(entry.localHeaderOffset, kLocalHeaderSize, m_size)) return ZipError::UnzipFailed;
    const uint8_t* local = m_data + entry.localHeaderOffset;
    if (LoadLe32(local) != kLocalSignature) return ZipError::UnzipFailed;
    uint64_t dataOffset = static_cast<uint64_t>(entry.localHeaderOffset) + kLocalHeaderSize +
                          LoadLe16(local + kLocalNameLength) + LoadLe16(local + kLocalExtraLength);
    if (!FitsIn(dataOffset, entry.compressedSize, m_size)) return ZipError::UnzipFailed;
    const uint8_t* data = m_data + dataOffset;

    if (entry.method == kMethodStored) {
        if (entry.compressedSize != entry.uncompressedSize) return ZipError::UnzipFailed;
        out.assign(data, data + entry.compressedSize);
    } else {
        if (entry.uncompressedSize > entry.compressedSize * kMaxDeflateRatio) return ZipError::UnzipFailed;
        if (!m_inflater) m_inflater.reset(new Inflater);
        const uint32_t room = entry.uncompressedSize <= UINT32_MAX - kInflateSlack
                                  ? entry.uncompressedSize + kInflateSlack
                                  : UINT32_MAX;
        out.resize(room);
        const bool inflated =
            m_inflater->InflateExactly(data, entry.compressedSize, out.data(), room, entry.uncompressedSize);
        out.resize(entry.uncompressedSize);
        if (!inflated) return ZipError::UnzipFailed;
    }
    if (crc32(0L, out.data(), entry.uncompressedSize) != entry.crc) return ZipError::UnzipFailed;
    return ZipError::None;
}

bool CZipArchive::Fail(ZipError error) {
    m_lastError = error;
    return false;
}
