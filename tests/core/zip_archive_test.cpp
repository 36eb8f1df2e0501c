/*
 * Tests CZipArchive by building real archives with CZipWriter and then altering them one field at
 * a time. BuildZip returns the archive bytes together with the writer's recorded offsets for each
 * local header, each directory header and the end record. The spoil lambdas write little-endian
 * values at those offsets plus the field offsets from zip_format.h. Each case then opens the
 * altered bytes and checks one of two outcomes: extraction gives back the original data, or Open
 * or Extract fails with the expected error code or text, often with the output left empty. Lookup
 * by narrow and wide names, size limits through CDialogBuilder::ExtractLayout, and reuse of one
 * archive after refused entries are covered as well.
 */
#include "toolkit/core/zip_archive.h"

#include <doctest/doctest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/core/byte_view.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/core/text_encoding.h"
#include "toolkit/core/zip_format.h"
#include "tools/pack/zip_writer.h"

// The tests bend archives at the reader's own record offsets.
using namespace zip;

namespace {

using Bytes = std::vector<uint8_t>;

// Any limit far above the entries these tests extract.
constexpr size_t kLimit = 1 << 20;

// Short aliases keep the case tables on one line each.
constexpr ZipMethod kStored = ZipMethod::Stored;
constexpr ZipMethod kDeflated = ZipMethod::Deflated;

// Bend one field of an archive at an offset the test has found.
void Put16(Bytes& b, size_t at, uint32_t v) { StoreLe16(b.data() + at, static_cast<uint16_t>(v)); }
void Put32(Bytes& b, size_t at, uint32_t v) { StoreLe32(b.data() + at, v); }
// Reads an existing 32-bit field so a test can derive a spoiled value from the true one, as the
// short compressed size and the grown directory size do.
uint32_t Get32(const Bytes& b, size_t at) { return LoadLe32(b.data() + at); }
void AppendText(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

// zlib's crc32 seeded with 0 gives the standard ZIP checksum of a whole buffer; tests use it to
// make a lying size look consistent.
uint32_t Crc(const std::string& data) {
    return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Entries default to Deflated, so a case has to name kStored explicitly to get a stored entry.
struct TestEntry {
    std::string name;
    std::string data;
    ZipMethod method = kDeflated;
};

// An archive as the writer makes it, with where each record starts, so that
// tests can make the archive lie in one field at a time.
struct TestZip {
    // The whole archive exactly as CZipWriter::Finish produced it.
    Bytes bytes;
    // Offset of each entry's local header, in the order the entries were added.
    std::vector<size_t> local;
    // Offset of each entry's directory header, in the same order as local.
    std::vector<size_t> central;
    // Offset of the end record; the directory runs up to it and the archive comment follows it.
    size_t end = 0;
};

// REQUIRE stops the test if the writer rejects an entry, so every case starts from an archive the
// writer considers valid.
TestZip BuildZip(const std::vector<TestEntry>& entries, const std::string& comment = "") {
    CZipWriter writer;
    for (const TestEntry& e : entries) REQUIRE(writer.Add(e.name, e.data, e.method));
    TestZip zip;
    REQUIRE(writer.Finish(zip.bytes, comment));
    zip.local = writer.Records().localHeaders;
    zip.central = writer.Records().centralHeaders;
    zip.end = writer.Records().endRecord;
    return zip;
}

// Copies bytes unchanged, so binary payloads compare exactly against the expected std::string.
std::string AsText(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Widens byte for byte, so bytes from 0x80 become the code points U+0080..U+00FF.
std::wstring Widen(const std::string& s) {
    std::wstring w;
    for (unsigned char c : s) w += static_cast<wchar_t>(c);
    return w;
}

// Every byte value, then a long compressible run: exercises both methods on
// binary data and on data that inflates in more than one output step.
std::string MixedPayload() {
    std::string s;
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    for (int i = 0; i < 20000; ++i) s += "layout line " + std::to_string(i % 97) + "\r\n";
    return s;
}

}  // namespace

TEST_CASE("entry names: backslash reads as slash, ASCII letters ignore case, first match wins") {
    // One name at 255 characters and one at 256: the table expects both to be found by the narrow
    // lookup but only the 255-character one by the wide lookup.
    const std::string name255(255, 'n');
    const std::string name256(256, 'm');
    TestZip zip = BuildZip({
        {"loginBg.png", "bg"},
        {"skin/close_n.png", "close"},
        {"Dup.xml", "first"},
        {"dup.XML", "second"},
        {"caf\xe9.png", "latin"},
        {"back\\slash", "stored with backslash"},
        {name255, "255"},
        {name256, "256"},
    });
    CZipArchive archive;
    REQUIRE(archive.Open(zip.bytes.data(), zip.bytes.size()));

    // Expected data, or nullptr for "not found", for the 8-bit and the wide lookup.
    struct Case {
        std::string name;
        const char* narrow;
        const char* wide;
    };
    // The 8-bit and wide results differ only for the Latin-1 name and the 256-character name.
    const Case cases[] = {
        {"loginBg.png", "bg", "bg"},
        {"LOGINBG.PNG", "bg", "bg"},
        {"loginbg.png", "bg", "bg"},
        {"loginBg.pn", nullptr, nullptr},
        {"loginBg.pngx", nullptr, nullptr},
        {"/loginBg.png", nullptr, nullptr},
        {"skin\\close_n.png", "close", "close"},
        {"SKIN\\CLOSE_N.PNG", "close", "close"},
        {"skin/close_n.png", "close", "close"},
        {"skin_close_n.png", nullptr, nullptr},
        {"dup.xml", "first", "first"},
        {"DUP.xml", "first", "first"},
        // Only a-z fold: E-acute in Latin-1 (0xE9) does not match 0xC9, and
        // the wide lookup refuses every character from 0x80 up.
        {"caf\xe9.png", "latin", nullptr},
        {"CAF\xc9.png", nullptr, nullptr},
        // The wanted name's backslash becomes a slash; a stored backslash stays.
        {"back\\slash", nullptr, nullptr},
        {"", nullptr, nullptr},
        {name255, "255", "255"},
        {std::string(255, 'N'), "255", "255"},
        {name256, "256", nullptr},
    };
    std::vector<uint8_t> out;
    for (const Case& c : cases) {
        CAPTURE(c.name);
        // The wide lookup gets the same name widened byte for byte, so any difference in outcome
        // comes from the wide path's own rules, not from the text.
        int narrow = archive.FindEntry(c.name.c_str());
        int wide = archive.FindEntry(Widen(c.name).c_str());
        CHECK((narrow >= 0) == (c.narrow != nullptr));
        CHECK((wide >= 0) == (c.wide != nullptr));
        // Both the flag and the index are checked, so a wrongly found entry fails the CHECK above
        // without the Extract here aborting the test case.
        if (c.narrow != nullptr && narrow >= 0) {
            REQUIRE(archive.Extract(narrow, 1024, out));
            CHECK(AsText(out) == c.narrow);
            CHECK(archive.GetEntrySize(narrow) == out.size());   // the size the directory gives
        }
        if (c.wide != nullptr && wide >= 0) {
            REQUIRE(archive.Extract(wide, 1024, out));
            CHECK(AsText(out) == c.wide);
        }
    }
    // Null names of either width must return -1 rather than be dereferenced.
    CHECK(archive.FindEntry(static_cast<const char*>(nullptr)) == -1);
    CHECK(archive.FindEntry(static_cast<const wchar_t*>(nullptr)) == -1);
    // Not found, or past the entries: no size.
    CHECK(archive.GetEntrySize(-1) == 0);
    // GetEntryCount is one past the last valid index, so it must give 0 like -1 does.
    CHECK(archive.GetEntrySize(archive.GetEntryCount()) == 0);
}

TEST_CASE("stored and deflated entries extract to their original bytes") {
    const std::string mixed = MixedPayload();
    struct Case {
        const char* what;
        std::vector<TestEntry> entries;
        std::string comment;
    };
    const Case cases[] = {
        {"one stored", {{"a.bin", mixed, kStored}}, ""},
        {"one deflated", {{"a.bin", mixed, kDeflated}}, ""},
        {"mixed, one byte each", {{"x", "1", kStored}, {"a.bin", "2", kDeflated}}, ""},
        {"after other entries", {{"x.xml", "<Window/>"}, {"y.png", "png"}, {"a.bin", mixed}}, ""},
        {"archive comment", {{"a.bin", mixed}}, "built for the tests"},
        {"comment holding the end signature", {{"a.bin", mixed}}, std::string("PK\x05\x06", 4) + "xx"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        TestZip zip = BuildZip(c.entries, c.comment);
        CZipArchive archive;
        REQUIRE(archive.Open(zip.bytes.data(), zip.bytes.size()));
        CHECK(archive.GetEntryCount() == static_cast<int>(c.entries.size()));
        const std::string& expected = c.entries.back().data;
        std::vector<uint8_t> out;
        // The limit is exactly the payload size, so these cases also show that a limit equal to
        // the size is accepted.
        REQUIRE(archive.Extract("a.bin", expected.size(), out));
        CHECK(AsText(out) == expected);
        CHECK(archive.GetLastError() == ZipError::None);
        CHECK(std::string(archive.GetLastErrorText()).empty());
    }
}

TEST_CASE("an archive without entries opens and finds nothing") {
    TestZip zip = BuildZip({});
    CZipArchive archive;
    REQUIRE(archive.Open(zip.bytes.data(), zip.bytes.size()));
    CHECK(archive.GetEntryCount() == 0);
    std::vector<uint8_t> out;
    // Open succeeds on an empty directory; only the lookup fails, with the reader's own error
    // text.
    CHECK_FALSE(archive.Extract("login.xml", kLimit, out));
    CHECK(std::string(archive.GetLastErrorText()) == "Could not find ziped file");
}

TEST_CASE("bytes that are not a readable archive do not open") {
    const TestZip good = BuildZip({{"login.xml", "<Window/>"}});
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
    };
    const Case cases[] = {
        {"no bytes", [](Bytes& b) { b.clear(); }},
        {"shorter than an end record", [](Bytes& b) { b.erase(b.begin(), b.end() - 21); }},
        {"no end record", [&](Bytes& b) { b.resize(good.end); }},
        {"comment length past the end", [&](Bytes& b) { Put16(b, good.end + kEndCommentLength, 1); }},
        {"directory offset past the end record",
         [&](Bytes& b) { Put32(b, good.end + kEndDirectoryOffset, static_cast<uint32_t>(good.end) + 1); }},
        {"directory size past the end record", [&](Bytes& b) { Put32(b, good.end + kEndDirectorySize, 0xFFFFFFF0); }},
        {"directory offset wraps", [&](Bytes& b) { Put32(b, good.end + kEndDirectoryOffset, 0xFFFFFFF0); }},
        {"more entries than the directory holds", [&](Bytes& b) {
             // Both counts are raised to 2 while the directory holds one header; the field two
             // bytes before the total is the per-disk count, so the counts agree and only the
             // missing header can refuse the archive.
             Put16(b, good.end + kEndEntriesTotal, 2);
             Put16(b, good.end + kEndEntriesTotal - 2, 2);
         }},
        {"entry counts disagree", [&](Bytes& b) { Put16(b, good.end + kEndEntriesTotal, 2); }},
        {"second disk", [&](Bytes& b) { Put16(b, good.end + kEndDiskNumber, 1); }},
        {"directory header signature", [&](Bytes& b) { b[good.central[0]] = 'X'; }},
        {"name runs past the directory", [&](Bytes& b) { Put16(b, good.central[0] + kCentralNameLength, 10); }},
        {"ZIP64 directory offset", [&](Bytes& b) { Put32(b, good.end + kEndDirectoryOffset, 0xFFFFFFFF); }},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        Bytes bytes = good.bytes;
        c.spoil(bytes);
        CZipArchive archive;
        // A good archive is open first: a failed Open must close it.
        REQUIRE(archive.Open(good.bytes.data(), good.bytes.size()));
        CHECK_FALSE(archive.Open(bytes.data(), bytes.size()));
        CHECK_FALSE(archive.IsOpen());
        CHECK(std::string(archive.GetLastErrorText()) == "Error opening zip file");
        // The output starts non-empty so the test can see that a failed Extract clears it.
        std::vector<uint8_t> out{1, 2, 3};
        CHECK_FALSE(archive.Extract("login.xml", kLimit, out));
        CHECK(out.empty());
        CHECK(std::string(archive.GetLastErrorText()) == "Error opening zip file");
    }
    CZipArchive archive;
    // A null pointer with zero length fails like any other bad input, and a later Extract by index
    // reports OpenFailed.
    CHECK_FALSE(archive.Open(nullptr, 0));
    std::vector<uint8_t> out;
    CHECK_FALSE(archive.Extract(0, 10, out));
    CHECK(archive.GetLastError() == ZipError::OpenFailed);
}

TEST_CASE("an entry count of 0xFFFF defers to a ZIP64 record and is refused") {
    // The directory really holds 0xFFFF entries, so only the count's meaning
    // tells this archive from a plain one; its true count is in a ZIP64 record.
    // The writer stops one entry short of that count, which opens; the last
    // directory header is then repeated once more and the counts raised.
    TestZip zip = BuildZip(std::vector<TestEntry>(CZipWriter::kMaxEntries, TestEntry{"a", "", kStored}));
    CZipArchive archive;
    REQUIRE(archive.Open(zip.bytes.data(), zip.bytes.size()));
    REQUIRE(archive.GetEntryCount() == 0xFFFE);
    // The end record starts right after the last directory header, so this difference is that
    // header's length.
    const size_t headerSize = zip.end - zip.central.back();
    Bytes bytes(zip.bytes.begin(), zip.bytes.begin() + zip.end);
    // The copy of the last directory header goes right after the original, and the old end record
    // and comment follow it.
    bytes.insert(bytes.end(), zip.bytes.begin() + zip.central.back(), zip.bytes.begin() + zip.end);
    bytes.insert(bytes.end(), zip.bytes.begin() + zip.end, zip.bytes.end());
    // The end record moves by one header length; the directory offset stays put because the
    // directory still starts where it did.
    const size_t end = zip.end + headerSize;
    Put16(bytes, end + kEndEntriesOnDisk, 0xFFFF);
    Put16(bytes, end + kEndEntriesTotal, 0xFFFF);
    // The directory size grows by one header so that the 0xFFFF entries really fit; only the
    // 0xFFFF count itself can make Open fail.
    Put32(bytes, end + kEndDirectorySize, Get32(bytes, end + kEndDirectorySize) + static_cast<uint32_t>(headerSize));
    CHECK_FALSE(archive.Open(bytes.data(), bytes.size()));
    CHECK(archive.GetLastError() == ZipError::OpenFailed);
}

TEST_CASE("entries whose headers, sizes or data lie are refused") {
    const std::string text = "<Window size=\"634,423\"><Container/></Window>";
    const TestZip deflated = BuildZip({{"e", text, kDeflated}});
    const TestZip stored = BuildZip({{"e", text, kStored}});
    const size_t central = deflated.central[0];
    const size_t local = deflated.local[0];
    const uint32_t n = static_cast<uint32_t>(text.size());
    struct Case {
        const char* what;
        const TestZip& zip;
        std::function<void(Bytes&)> spoil;
    };
    const Case cases[] = {
        // The checksums are made to agree with what a reader that ignored
        // the declared size would produce, so only the size check catches it.
        {"declared uncompressed size one short", deflated, [&](Bytes& b) {
             Put32(b, central + kCentralUncompressedSize, n - 1);
             Put32(b, central + kCentralCrc, Crc(text.substr(0, n - 1)));
         }},
        {"declared uncompressed size one over", deflated, [&](Bytes& b) {
             Put32(b, central + kCentralUncompressedSize, n + 1);
             // The over case checks against the text plus one zero byte, what a reader padding out
             // to the declared size would see.
             Put32(b, central + kCentralCrc, Crc(text + '\0'));
         }},
        {"compressed size past the buffer", deflated,
         [&](Bytes& b) { Put32(b, central + kCentralCompressedSize, static_cast<uint32_t>(b.size())); }},
        {"compressed size short of the stream", deflated, [&](Bytes& b) {
             // Two bytes short cuts the deflate stream before its end, so inflation cannot finish
             // within the stated size.
             Put32(b, central + kCentralCompressedSize, Get32(b, central + kCentralCompressedSize) - 2);
         }},
        {"stored sizes differ", stored, [&](Bytes& b) {
             Put32(b, stored.central[0] + kCentralUncompressedSize, n - 1);
             Put32(b, stored.central[0] + kCentralCrc, Crc(text.substr(0, n - 1)));
         }},
        {"stored size past the buffer", stored, [&](Bytes& b) {
             // Both sizes match, as a stored entry requires, but they reach far past the buffer.
             Put32(b, stored.central[0] + kCentralCompressedSize, 0x7FFFFFFF);
             Put32(b, stored.central[0] + kCentralUncompressedSize, 0x7FFFFFFF);
         }},
        {"local header past the buffer", deflated,
         [&](Bytes& b) { Put32(b, central + kCentralLocalOffset, static_cast<uint32_t>(b.size()) - 10); }},
        {"local header offset wraps", deflated, [&](Bytes& b) { Put32(b, central + kCentralLocalOffset, 0xFFFFFFF0); }},
        {"local header signature", deflated, [&](Bytes& b) { b[local + 1] = 'Q'; }},
        {"local extra field pushes the data past the buffer", deflated,
         [&](Bytes& b) { Put16(b, local + kLocalExtraLength, 0xFFFF); }},
        {"unknown method", deflated, [&](Bytes& b) { Put16(b, central + kCentralMethod, 12); }},
        {"encrypted", deflated, [&](Bytes& b) { Put16(b, central + kCentralFlags, 1); }},
        {"checksum", deflated, [&](Bytes& b) { Put32(b, central + kCentralCrc, Crc(text) ^ 1); }},
        {"corrupt deflate data", deflated, [&](Bytes& b) { b[local + 30 + 1] = 0xFF; b[local + 30] = 0xFF; }},
        {"ZIP64 sizes", deflated, [&](Bytes& b) {
             Put32(b, central + kCentralCompressedSize, 0xFFFFFFFF);
         }},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        Bytes bytes = c.zip.bytes;
        c.spoil(bytes);
        CZipArchive archive;
        // Open still succeeds with every one of these lies, so the refusal can only come from
        // Extract.
        REQUIRE(archive.Open(bytes.data(), bytes.size()));
        std::vector<uint8_t> out{1, 2, 3};
        // SIZE_MAX means the caller's limit never triggers, leaving the refusal to the entry's own
        // checks.
        CHECK_FALSE(archive.Extract("e", SIZE_MAX, out));
        CHECK(out.empty());
        CHECK(std::string(archive.GetLastErrorText()) == "Could not unzip file");
    }
}

TEST_CASE("a declared size that deflate cannot reach is refused before anything is allocated") {
    // Deflate inflates to at most 1032 times its size; this entry claims far more.
    const std::string text(2000, 'z');
    TestZip zip = BuildZip({{"e", text}});
    const uint32_t claimed = 0x3FFFFFFF;
    // Confirms the premise: even at the stated 1032:1 ratio the real compressed size cannot reach
    // the claimed size, so the reader can refuse up front.
    REQUIRE(Get32(zip.bytes, zip.central[0] + kCentralCompressedSize) * 1032ull < claimed);
    Put32(zip.bytes, zip.central[0] + kCentralUncompressedSize, claimed);
    CZipArchive archive;
    REQUIRE(archive.Open(zip.bytes.data(), zip.bytes.size()));
    std::vector<uint8_t> out;
    CHECK_FALSE(archive.Extract("e", SIZE_MAX, out));
    CHECK(std::string(archive.GetLastErrorText()) == "Could not unzip file");
    // Capacity stays below the claimed size, showing the reader did not reserve the declared
    // amount before refusing.
    CHECK(out.capacity() < claimed);
}

TEST_CASE("the data follows the local header's own extra field; sizes come from the directory") {
    // Writers often put an extra field (timestamps) in the local header only,
    // and streaming writers leave its checksum and sizes zero.
    const std::string text = "payload";
    TestZip zip = BuildZip({{"e", text, kStored}});
    // 30 fixed header bytes plus the one-byte name "e": the extra field is inserted right where
    // the data used to start.
    Bytes bytes(zip.bytes.begin(), zip.bytes.begin() + 31);
    AppendText(bytes, std::string("UT\x05\x00\x01\x00\x00\x00\x00", 9));  // a timestamp extra field
    bytes.insert(bytes.end(), zip.bytes.begin() + 31, zip.bytes.end());
    Put16(bytes, kLocalExtraLength, 9);
    // CRC, compressed size and uncompressed size are three 4-byte fields in a row; zeroing them
    // forces the reader to take all three from the directory.
    for (size_t field = kLocalCrc; field < kLocalCrc + 12; field += 4) Put32(bytes, field, 0);
    const size_t shift = 9;
    // The only local offset is 0, so it needs no change; the directory moved by the nine inserted
    // bytes, so its offset in the end record does.
    Put32(bytes, zip.end + shift + kEndDirectoryOffset, static_cast<uint32_t>(zip.central[0] + shift));
    CZipArchive archive;
    REQUIRE(archive.Open(bytes.data(), bytes.size()));
    std::vector<uint8_t> out;
    REQUIRE(archive.Extract("e", 100, out));
    CHECK(AsText(out) == text);
}

TEST_CASE("size limits: empty entries and entries above the maximum") {
    // The layout limit of 4 MB, the largest any reader of the shell asks for.
    const std::string layout(CDialogBuilder::kMaxLayoutSize, 'x');
    const std::string oneOver(CDialogBuilder::kMaxLayoutSize + 1, 'x');
    TestZip zip = BuildZip({
        {"exact.xml", layout},
        {"over.xml", oneOver},
        {"empty.xml", "", kStored},
        {"empty-deflated.xml", "", kDeflated},
        {"small.png", "12345", kStored},
    });
    CZipArchive archive;
    REQUIRE(archive.Open(zip.bytes.data(), zip.bytes.size()));

    struct Case {
        const char* name;
        // For name lookup, ExtractLayout receives the name converted with Utf8ToWide, so these
        // cases exercise the wide lookup path.
        size_t maxSize;  // 0: the layout limit, as the builder extracts a layout
        const char* error;  // nullptr: extracts
    };
    const Case cases[] = {
        {"exact.xml", 0, nullptr},
        {"over.xml", 0, "File too large"},
        {"empty.xml", 0, "File is empty"},
        {"empty-deflated.xml", 0, "File is empty"},
        {"missing.xml", 0, "Could not find ziped file"},
        {"small.png", 5, nullptr},
        {"small.png", 4, "File too large"},
        {"empty.xml", 100, "File is empty"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        CAPTURE(c.maxSize);
        std::vector<uint8_t> out;
        const bool ok = c.maxSize == 0 ? CDialogBuilder::ExtractLayout(archive, Utf8ToWide(c.name).c_str(), out)
                                       : archive.Extract(c.name, c.maxSize, out);
        CHECK(ok == (c.error == nullptr));
        if (c.error != nullptr) {
            CHECK(std::string(archive.GetLastErrorText()) == c.error);
            CHECK(out.empty());
        }
    }
    std::vector<uint8_t> out;
    // The upper-case name still finds exact.xml, since the lookup folds ASCII letters.
    REQUIRE(CDialogBuilder::ExtractLayout(archive, L"EXACT.XML", out));
    CHECK(out.size() == CDialogBuilder::kMaxLayoutSize);
    CHECK(AsText(out) == layout);
}

TEST_CASE("a stream that gives more or fewer bytes than declared is refused, however far off") {
    // The reader inflates with some room past the declared size; a stream
    // that ends inside that room, at its edge or beyond it is still refused.
    std::string text;
    for (int i = 0; text.size() < 2000; ++i) text += "<Button name=\"b" + std::to_string(i) + "\" />\n";
    const uint32_t n = static_cast<uint32_t>(text.size());
    // The deltas bracket 258 on both sides, plus one byte off and values well beyond, so the
    // stream ends inside, at and past the room the reader allows.
    for (const int64_t delta : {-600, -259, -258, -257, -1, 1, 257, 258, 600}) {
        CAPTURE(delta);
        TestZip zip = BuildZip({{"e", text}});
        // The smallest n + delta is still positive: the loop only stops once text reaches 2000
        // bytes, so n - 600 cannot wrap.
        const uint32_t declared = static_cast<uint32_t>(n + delta);
        Put32(zip.bytes, zip.central[0] + kCentralUncompressedSize, declared);
        // The checksum agrees with the declared size, so only the count can refuse the entry.
        const std::string agreeing = delta < 0 ? text.substr(0, declared) : text + std::string(delta, '\0');
        Put32(zip.bytes, zip.central[0] + kCentralCrc, Crc(agreeing));
        CZipArchive archive;
        REQUIRE(archive.Open(zip.bytes.data(), zip.bytes.size()));
        std::vector<uint8_t> out;
        CHECK_FALSE(archive.Extract("e", SIZE_MAX, out));
        CHECK(out.empty());
        CHECK(archive.GetLastError() == ZipError::UnzipFailed);
    }
}

TEST_CASE("one archive extracts entries in any order, good ones after refused ones too") {
    const std::string payload = MixedPayload();
    const std::string small = "<Window><Label text=\"x\" /></Window>";
    TestZip zip = BuildZip({{"big", payload}, {"broken", payload}, {"small", small}, {"stored", small, kStored}});
    // Spoil the second entry's deflate data in its middle, past the block header.
    const size_t brokenData = zip.local[1] + 30 + std::strlen("broken");
    const size_t brokenSize = Get32(zip.bytes, zip.central[1] + kCentralCompressedSize);
    // XOR with 0x5A changes every one of the eight bytes, corrupting the stream in its middle
    // rather than its header.
    for (size_t i = brokenSize / 2; i < brokenSize / 2 + 8; ++i) zip.bytes[brokenData + i] ^= 0x5A;
    CZipArchive archive;
    REQUIRE(archive.Open(zip.bytes.data(), zip.bytes.size()));
    struct Step {
        const char* name;
        const std::string* expected;   // null: refused
    };
    // Good entries are repeated before and after each refused one, so a failed inflation must
    // leave the archive able to extract everything else again.
    const Step steps[] = {{"small", &small},  {"big", &payload},   {"broken", nullptr}, {"big", &payload},
                          {"broken", nullptr}, {"small", &small},  {"stored", &small},  {"big", &payload},
                          {"small", &small}};
    for (const Step& step : steps) {
        CAPTURE(step.name);
        std::vector<uint8_t> out;
        const bool ok = archive.Extract(step.name, SIZE_MAX, out);
        CHECK(ok == (step.expected != nullptr));
        if (step.expected) CHECK(AsText(out) == *step.expected);
        else CHECK(archive.GetLastError() == ZipError::UnzipFailed);
    }
}
