#include "tools/pack/zip_writer.h"

#include <doctest/doctest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/core/byte_view.h"
#include "toolkit/core/zip_archive.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Where the data of the entry whose local header is at `local` starts, and
// its method and compressed size, read with the format's own numbers rather
// than the shared record offsets.
struct LocalEntry {
    uint16_t method;
    uint32_t compressedSize;
    size_t dataOffset;
};

LocalEntry ReadLocal(const Bytes& archive, size_t local) {
    REQUIRE(LoadLe32(archive.data() + local) == 0x04034b50);
    LocalEntry entry;
    entry.method = LoadLe16(archive.data() + local + 8);
    entry.compressedSize = LoadLe32(archive.data() + local + 18);
    entry.dataOffset = local + 30 + LoadLe16(archive.data() + local + 26) + LoadLe16(archive.data() + local + 28);
    return entry;
}

// The best compression zlib gives, as a raw deflate stream.
Bytes BestDeflate(const Bytes& data) {
    z_stream z;
    std::memset(&z, 0, sizeof(z));
    REQUIRE(deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK);
    Bytes out(deflateBound(&z, static_cast<uLong>(data.size())));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    REQUIRE(status == Z_STREAM_END);
    return out;
}

// True when `stream` is a deflate stream made of stored blocks alone, whose
// contents in order are `data`: each block a byte holding BFINAL and the
// block type 00, the length and its complement, then the bytes as they are.
bool IsStoredBlocksOf(const Bytes& stream, const Bytes& data) {
    Bytes contents;
    size_t at = 0;
    for (;;) {
        if (at + 5 > stream.size()) return false;
        const uint8_t head = stream[at];
        if ((head & ~1u) != 0) return false;
        const uint16_t length = LoadLe16(stream.data() + at + 1);
        if (LoadLe16(stream.data() + at + 3) != static_cast<uint16_t>(~length)) return false;
        if (at + 5 + length > stream.size()) return false;
        contents.insert(contents.end(), stream.begin() + at + 5, stream.begin() + at + 5 + length);
        at += 5 + length;
        if (head & 1) break;
    }
    return at == stream.size() && contents == data;
}

// Bytes drawn evenly from the first `alphabet` byte values, from a fixed seed.
Bytes Noise(size_t size, unsigned alphabet) {
    Bytes out(size);
    uint32_t state = 12345;
    for (uint8_t& b : out) {
        state = state * 1103515245u + 12345u;
        b = static_cast<uint8_t>((state >> 16) % alphabet);
    }
    return out;
}

Bytes Text(size_t size) {
    std::string text;
    for (int i = 0; text.size() < size; ++i) text += "<Button name=\"b" + std::to_string(i % 50) + "\" />\r\n";
    text.resize(size);
    return Bytes(text.begin(), text.end());
}

}  // namespace

TEST_CASE("one stored entry is written as a reader of the format expects, byte for byte") {
    CZipWriter writer;
    REQUIRE(writer.Add("a.txt", std::string("hi"), ZipMethod::Stored));
    Bytes archive;
    REQUIRE(writer.Finish(archive));
    // clang-format off
    const Bytes expected = {
        // local header: signature, version 2.0, no flags, stored, 00:00:00, 1980-01-01
        0x50, 0x4B, 0x03, 0x04, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0x00,
        // CRC-32 of "hi", compressed and uncompressed size 2, name length 5, no extra field
        0xAC, 0x2A, 0x93, 0xD8, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,
        'a', '.', 't', 'x', 't', 'h', 'i',
        // central header: signature, made by version 2.0 on MS-DOS, needs 2.0, no flags, stored, time, date
        0x50, 0x4B, 0x01, 0x02, 0x14, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0x00,
        // CRC, sizes, name length, no extra field, no comment, disk 0, no internal attributes
        0xAC, 0x2A, 0x93, 0xD8, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        // the "archive" attribute, local header at 0
        0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        'a', '.', 't', 'x', 't',
        // end record: signature, disk 0, directory on disk 0, one entry on this disk and in all,
        // directory of 51 bytes at offset 37, no comment
        0x50, 0x4B, 0x05, 0x06, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
        0x33, 0x00, 0x00, 0x00, 0x25, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    // clang-format on
    CHECK(archive == expected);
    CHECK(writer.Records().localHeaders == std::vector<size_t>{0});
    CHECK(writer.Records().centralHeaders == std::vector<size_t>{37});
    CHECK(writer.Records().endRecord == 88);
}

TEST_CASE("entries come back through the reader in the order written, in either method") {
    const Bytes empty;
    const Bytes one = {'x'};
    const Bytes text = Text(200000);
    const Bytes noise = Noise(150000, 256);
    for (const ZipMethod method : {ZipMethod::Stored, ZipMethod::Deflated}) {
        CAPTURE(method == ZipMethod::Stored ? "stored" : "deflated");
        CZipWriter writer;
        REQUIRE(writer.Add("one.txt", one, ZipMethod::Stored));
        REQUIRE(writer.Add("layouts/text.xml", text, method));
        REQUIRE(writer.Add("noise.png", noise, method));
        REQUIRE(writer.Add("empty", empty, method));
        REQUIRE(writer.Add("last", one, method));
        CHECK(writer.EntryCount() == 5);
        Bytes archive;
        REQUIRE(writer.Finish(archive, "the comment"));
        CHECK(std::string(archive.end() - 11, archive.end()) == "the comment");

        // Every record starts where the writer says, with its signature.
        const ZipRecordOffsets& records = writer.Records();
        REQUIRE(records.localHeaders.size() == 5);
        REQUIRE(records.centralHeaders.size() == 5);
        for (size_t i = 0; i < 5; ++i) {
            CHECK(LoadLe32(archive.data() + records.localHeaders[i]) == 0x04034b50);
            CHECK(LoadLe32(archive.data() + records.centralHeaders[i]) == 0x02014b50);
            CHECK(ReadLocal(archive, records.localHeaders[i]).method ==
                  (i == 0 || method == ZipMethod::Stored ? 0 : 8));
        }
        CHECK(LoadLe32(archive.data() + records.endRecord) == 0x06054b50);

        CZipArchive reader;
        REQUIRE(reader.Open(archive.data(), archive.size()));
        REQUIRE(reader.GetEntryCount() == 5);
        const char* names[] = {"one.txt", "layouts/text.xml", "noise.png", "empty", "last"};
        const Bytes* contents[] = {&one, &text, &noise, &empty, &one};
        for (int i = 0; i < 5; ++i) {
            CAPTURE(names[i]);
            CHECK(reader.FindEntry(names[i]) == i);
            CHECK(reader.GetEntrySize(i) == contents[i]->size());
            Bytes out;
            if (contents[i]->empty()) {
                CHECK_FALSE(reader.Extract(i, SIZE_MAX, out));
                CHECK(reader.GetLastError() == ZipError::EmptyEntry);
            } else {
                REQUIRE(reader.Extract(i, SIZE_MAX, out));
                CHECK(out == *contents[i]);
            }
        }
    }
}

TEST_CASE("deflated data keeps the best compression only where it saves a tenth") {
    // Bytes drawn from 16 or 64 values deflate to about a half and three
    // quarters of their size; from 200 or 256 values to 96% or more.
    struct Case {
        unsigned alphabet;
        bool compressed;
    };
    const Case cases[] = {{16, true}, {64, true}, {200, false}, {256, false}};
    for (const Case& c : cases) {
        for (const size_t size : {1000u, 65535u, 65536u, 300000u}) {
            CAPTURE(c.alphabet);
            CAPTURE(size);
            const Bytes data = Noise(size, c.alphabet);
            const Bytes best = BestDeflate(data);
            REQUIRE((best.size() * 10 <= data.size() * 9) == c.compressed);
            CZipWriter writer;
            REQUIRE(writer.Add("e", data, ZipMethod::Deflated));
            Bytes archive;
            REQUIRE(writer.Finish(archive));
            const LocalEntry entry = ReadLocal(archive, 0);
            CHECK(entry.method == 8);
            const Bytes stream(archive.begin() + entry.dataOffset,
                               archive.begin() + entry.dataOffset + entry.compressedSize);
            if (c.compressed) {
                CHECK(stream == best);
            } else {
                CHECK(IsStoredBlocksOf(stream, data));
            }
        }
    }
    // An empty entry, and a tiny one that deflate only makes longer.
    CZipWriter writer;
    REQUIRE(writer.Add("empty", Bytes(), ZipMethod::Deflated));
    REQUIRE(writer.Add("tiny", std::string("<"), ZipMethod::Deflated));
    Bytes archive;
    REQUIRE(writer.Finish(archive));
    const LocalEntry empty = ReadLocal(archive, writer.Records().localHeaders[0]);
    CHECK(Bytes(archive.begin() + empty.dataOffset, archive.begin() + empty.dataOffset + empty.compressedSize) ==
          BestDeflate(Bytes()));
    const LocalEntry tiny = ReadLocal(archive, writer.Records().localHeaders[1]);
    CHECK(tiny.method == 8);
    CHECK(IsStoredBlocksOf(
        Bytes(archive.begin() + tiny.dataOffset, archive.begin() + tiny.dataOffset + tiny.compressedSize), Bytes{'<'}));
}

TEST_CASE("the same entries always give the same bytes") {
    auto write = [] {
        CZipWriter writer;
        REQUIRE(writer.Add("login.xml", Text(5000), ZipMethod::Deflated));
        REQUIRE(writer.Add("loginBg.png", Noise(70000, 256), ZipMethod::Deflated));
        REQUIRE(writer.Add("raw.bin", Noise(100, 256), ZipMethod::Stored));
        Bytes archive;
        REQUIRE(writer.Finish(archive));
        return archive;
    };
    CHECK(write() == write());
}

TEST_CASE("what the format cannot hold without ZIP64 is refused") {
    SUBCASE("names up to 65535 bytes") {
        CZipWriter writer;
        CHECK(writer.Add(std::string(CZipWriter::kMaxNameLength, 'n'), std::string("x"), ZipMethod::Stored));
        CHECK_FALSE(writer.Add(std::string(CZipWriter::kMaxNameLength + 1, 'n'), std::string("x"), ZipMethod::Stored));
        CHECK(writer.EntryCount() == 1);
        Bytes archive;
        REQUIRE(writer.Finish(archive));
        CZipArchive reader;
        CHECK(reader.Open(archive.data(), archive.size()));
        CHECK(reader.GetEntryCount() == 1);
    }
    SUBCASE("65534 entries, one fewer than the count that means ZIP64") {
        CZipWriter writer;
        for (size_t i = 0; i < CZipWriter::kMaxEntries; ++i) REQUIRE(writer.Add("a", Bytes(), ZipMethod::Stored));
        CHECK_FALSE(writer.Add("a", Bytes(), ZipMethod::Stored));
        Bytes archive;
        REQUIRE(writer.Finish(archive));
        CZipArchive reader;
        REQUIRE(reader.Open(archive.data(), archive.size()));
        CHECK(reader.GetEntryCount() == 0xFFFE);
    }
    SUBCASE("comments up to 65535 bytes") {
        for (const size_t length : {size_t(0xFFFF), size_t(0x10000)}) {
            CAPTURE(length);
            CZipWriter writer;
            REQUIRE(writer.Add("a", std::string("x"), ZipMethod::Stored));
            Bytes archive{1};
            CHECK(writer.Finish(archive, std::string(length, 'c')) == (length == 0xFFFF));
            CHECK(archive.empty() == (length != 0xFFFF));
        }
    }
    SUBCASE("nothing is added to a finished archive, and it finishes once") {
        CZipWriter writer;
        REQUIRE(writer.Add("a", std::string("x"), ZipMethod::Stored));
        Bytes archive;
        REQUIRE(writer.Finish(archive));
        CHECK_FALSE(writer.Add("b", std::string("y"), ZipMethod::Stored));
        Bytes again{1};
        CHECK_FALSE(writer.Finish(again));
        CHECK(again.empty());
        CHECK(writer.EntryCount() == 1);
    }
}
