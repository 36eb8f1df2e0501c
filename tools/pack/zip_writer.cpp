/*
 * Builds a ZIP archive in memory, one entry at a time. Add deflates the data when asked, appends
 * the local header, name and data to m_bytes at once, and keeps a CentralEntry with the CRC, sizes
 * and offset. Finish writes the central directory from those kept entries, then the end record,
 * and hands the whole buffer to the caller. Calls go in order: any number of Adds, then one
 * Finish, after which Add and Finish both refuse. m_records notes where each record starts as it
 * is written.
 */
#include "tools/pack/zip_writer.h"

#include <cstring>

#include <zlib.h>

#include "toolkit/core/byte_view.h"

using namespace zip;

namespace {

// A size or offset field of 0xFFFFFFFF sends a reader to a ZIP64 record, so
// every size and offset written stays below it.
constexpr uint64_t kZip64Marker = 0xFFFFFFFF;

// zlib level 9 is its strongest compression, and level 0 writes the input as stored blocks inside
// a valid deflate stream.
constexpr int kBestCompression = 9;
constexpr int kStoredBlocks = 0;
// zlib's default: the memory level every deflate of the shell's tools uses.
constexpr int kMemLevel = 8;

// One raw deflate stream (no zlib header), ended when the object goes.
class Deflater {
public:
    explicit Deflater(int level) {
        std::memset(&m_stream, 0, sizeof(m_stream));
        // Negative window bits ask zlib for a raw stream with no header or checksum, which is what
        // ZIP method 8 holds. When initialisation fails, m_ready stays false, so Compress refuses
        // and the destructor skips deflateEnd.
        m_ready = deflateInit2(&m_stream, level, Z_DEFLATED, -MAX_WBITS, kMemLevel, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater() {
        if (m_ready) deflateEnd(&m_stream);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Compresses all of `data` in one go into `out`; false when zlib fails.
    bool Compress(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
        if (!m_ready) return false;
        // zlib's next_in is not const, but deflate only reads the input.
        m_stream.next_in = const_cast<Bytef*>(data);
        // Add refuses sizes of 0xFFFFFFFF or more before deflating, so the size fits here.
        m_stream.avail_in = static_cast<uInt>(size);
        // deflateBound is enough for one call; the loop only guards against a
        // zlib that answers less.
        out.resize(deflateBound(&m_stream, static_cast<uLong>(size)));
        int status = Z_OK;
        // Z_FINISH returns Z_OK when the output space ran out before the end, and Z_STREAM_END
        // once the stream is complete.
        while (status == Z_OK) {
            // total_out counts every byte written since init, so the next call resumes right after
            // them.
            const size_t done = m_stream.total_out;
            // A full buffer grows to twice its size plus 64; for example, 100 bytes become 264.
            if (done == out.size()) out.resize(out.size() * 2 + 64);
            m_stream.next_out = out.data() + done;
            m_stream.avail_out = static_cast<uInt>(out.size() - done);
            status = deflate(&m_stream, Z_FINISH);
        }
        // The stream keeps no pointers into the caller's input or into `out`, which the caller may
        // reallocate.
        m_stream.next_in = nullptr;
        m_stream.next_out = nullptr;
        if (status != Z_STREAM_END) return false;
        // Trims the bound-sized buffer to the bytes actually written.
        out.resize(m_stream.total_out);
        return true;
    }

private:
    z_stream m_stream;
    bool m_ready = false;
};

// The deflate stream of an entry: the best compression, or stored blocks
// when that saves less than a tenth. An empty entry keeps the best
// compression's two bytes.
bool DeflateEntry(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    // Each Deflater is a fresh stream that is ended at the end of the statement.
    if (!Deflater(kBestCompression).Compress(data, size, out)) return false;
    // Worked example: 1000 bytes deflated to 900 gives 9000 <= 9000, so the result is kept; 901
    // bytes would fail the test. The products are taken in 64 bits so that size * 10 cannot
    // overflow.
    const bool savesATenth = static_cast<uint64_t>(out.size()) * 10 <= static_cast<uint64_t>(size) * 9;
    // For empty data, 2 * 10 <= 0 is false, so size == 0 keeps the compressed result anyway.
    if (size == 0 || savesATenth) return true;
    // Compress resizes `out` itself, so the stored-block stream replaces the first attempt
    // completely.
    return Deflater(kStoredBlocks).Compress(data, size, out);
}

void Append(std::vector<uint8_t>& bytes, const uint8_t* data, size_t size) {
    bytes.insert(bytes.end(), data, data + size);
}

void Append(std::vector<uint8_t>& bytes, const std::string& text) {
    Append(bytes, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace

bool CZipWriter::Add(const std::string& name, const uint8_t* data, size_t size, ZipMethod method) {
    // Every check comes before anything is appended, so a refusal leaves the archive unchanged.
    if (m_finished || name.size() > kMaxNameLength || m_central.size() >= kMaxEntries) return false;
    if (size >= kZip64Marker) return false;
    std::vector<uint8_t> deflated;
    const uint8_t* payload = data;
    size_t payloadSize = size;
    // A Stored entry writes the caller's bytes as they are; no copy is made before the append.
    if (method == ZipMethod::Deflated) {
        if (!DeflateEntry(data, size, deflated)) return false;
        payload = deflated.data();
        payloadSize = deflated.size();
    }
    const uint64_t offset = m_bytes.size();
    // The whole local record must end below the ZIP64 marker, because its offset and the central
    // directory's offset go in 32-bit fields.
    if (offset + kLocalHeaderSize + name.size() + payloadSize >= kZip64Marker) return false;

    CentralEntry entry;
    entry.name = name;
    entry.method = method == ZipMethod::Deflated ? kMethodDeflated : kMethodStored;
    // The CRC covers the uncompressed data, as ZIP requires, whichever method is used.
    entry.crc = static_cast<uint32_t>(crc32(0L, data, static_cast<uInt>(size)));
    entry.compressedSize = static_cast<uint32_t>(payloadSize);
    entry.uncompressedSize = static_cast<uint32_t>(size);
    entry.localHeaderOffset = static_cast<uint32_t>(offset);

    // Every field not set below stays zero.
    uint8_t header[kLocalHeaderSize] = {};
    StoreLe32(header, kLocalSignature);
    StoreLe16(header + kLocalVersionNeeded, kVersion20);
    StoreLe16(header + kLocalFlags, 0);
    StoreLe16(header + kLocalMethod, entry.method);
    StoreLe16(header + kLocalTime, kEarliestDosTime);
    StoreLe16(header + kLocalDate, kEarliestDosDate);
    StoreLe32(header + kLocalCrc, entry.crc);
    StoreLe32(header + kLocalCompressedSize, entry.compressedSize);
    StoreLe32(header + kLocalUncompressedSize, entry.uncompressedSize);
    StoreLe16(header + kLocalNameLength, static_cast<uint16_t>(name.size()));
    StoreLe16(header + kLocalExtraLength, 0);
    // The local record is the header, then the name, with no extra field, then the payload.
    Append(m_bytes, header, sizeof(header));
    Append(m_bytes, name);
    Append(m_bytes, payload, payloadSize);

    m_records.localHeaders.push_back(entry.localHeaderOffset);
    m_central.push_back(std::move(entry));
    return true;
}

bool CZipWriter::Add(const std::string& name, const std::vector<uint8_t>& data, ZipMethod method) {
    return Add(name, data.data(), data.size(), method);
}

bool CZipWriter::Add(const std::string& name, const std::string& data, ZipMethod method) {
    return Add(name, reinterpret_cast<const uint8_t*>(data.data()), data.size(), method);
}

// Central headers repeat each entry's kept fields, and their offsets point back at the local
// headers.
bool CZipWriter::Finish(std::vector<uint8_t>& out, const std::string& comment) {
    // Cleared first, so every false return leaves `out` empty.
    out.clear();
    if (m_finished) return false;
    // Set before the comment check, so even a refused comment ends the writer.
    m_finished = true;
    if (comment.size() > kMaxCommentLength) return false;

    const uint64_t directoryOffset = m_bytes.size();
    for (const CentralEntry& entry : m_central) {
        m_records.centralHeaders.push_back(m_bytes.size());
        uint8_t header[kCentralHeaderSize] = {};
        StoreLe32(header, kCentralSignature);
        // The high byte is the host (MS-DOS) and the low byte is version 2.0.
        StoreLe16(header + kCentralVersionMadeBy, static_cast<uint16_t>(kHostMsDos << 8 | kVersion20));
        StoreLe16(header + kCentralVersionNeeded, kVersion20);
        StoreLe16(header + kCentralFlags, 0);
        StoreLe16(header + kCentralMethod, entry.method);
        StoreLe16(header + kCentralTime, kEarliestDosTime);
        StoreLe16(header + kCentralDate, kEarliestDosDate);
        StoreLe32(header + kCentralCrc, entry.crc);
        StoreLe32(header + kCentralCompressedSize, entry.compressedSize);
        StoreLe32(header + kCentralUncompressedSize, entry.uncompressedSize);
        StoreLe16(header + kCentralNameLength, static_cast<uint16_t>(entry.name.size()));
        StoreLe16(header + kCentralExtraLength, 0);
        StoreLe16(header + kCentralCommentLength, 0);
        StoreLe16(header + kCentralDiskNumber, 0);
        StoreLe16(header + kCentralInternalAttributes, 0);
        // Only the archive attribute is set, so nothing from the writing machine's file system
        // shows.
        StoreLe32(header + kCentralExternalAttributes, kAttributeArchive);
        StoreLe32(header + kCentralLocalOffset, entry.localHeaderOffset);
        Append(m_bytes, header, sizeof(header));
        Append(m_bytes, entry.name);
    }
    const uint64_t directorySize = m_bytes.size() - directoryOffset;
    if (directoryOffset + directorySize + kEndRecordSize + comment.size() >= kZip64Marker) return false;

    m_records.endRecord = m_bytes.size();
    // Add caps the entry count at kMaxEntries, so it fits in 16 bits below the ZIP64 count.
    const uint16_t count = static_cast<uint16_t>(m_central.size());
    uint8_t end[kEndRecordSize] = {};
    StoreLe32(end, kEndRecordSignature);
    StoreLe16(end + kEndDiskNumber, 0);
    StoreLe16(end + kEndDirectoryDisk, 0);
    StoreLe16(end + kEndEntriesOnDisk, count);
    StoreLe16(end + kEndEntriesTotal, count);
    StoreLe32(end + kEndDirectorySize, static_cast<uint32_t>(directorySize));
    StoreLe32(end + kEndDirectoryOffset, static_cast<uint32_t>(directoryOffset));
    StoreLe16(end + kEndCommentLength, static_cast<uint16_t>(comment.size()));
    Append(m_bytes, end, sizeof(end));
    Append(m_bytes, comment);
    // swap hands the buffer over without copying it.
    out.swap(m_bytes);
    m_bytes.clear();
    return true;
}
