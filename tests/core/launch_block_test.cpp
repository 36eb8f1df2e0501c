/*
 * Checks how a text block read from a fixed-size buffer is cut into |-separated fields for the
 * login page frame and the service button. SplitString is tested on its own, then LaunchBlockText
 * on a buffer of kLaunchBlockReadSize bytes, then SelectLaunchField on sample texts. The last case
 * chains LaunchBlockText and SelectLaunchField on a block that is followed by other bytes.
 */
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "config/launch_block.h"

using Pieces = std::vector<std::string>;

// Leading, trailing or doubled delimiters make no empty pieces, and an empty delimiter gives no
// pieces at all rather than the whole text.
TEST_CASE("SplitString keeps only the non-empty pieces") {
    struct Case {
        std::string text;
        std::string delimiter;
        Pieces expected;
    };
    const Case cases[] = {
        {"", "|", {}},
        {"|", "|", {}},
        {"||||", "|", {}},
        {"a", "|", {"a"}},
        {"a|b", "|", {"a", "b"}},
        {"|a", "|", {"a"}},
        {"a|", "|", {"a"}},
        {"a||b", "|", {"a", "b"}},
        {"|a||b|", "|", {"a", "b"}},
        {"a|b|c", "|", {"a", "b", "c"}},
        {"a|b", "", {}},
        // A longer delimiter is skipped whole; no piece keeps part of it.
        {"xABy", "AB", {"x", "y"}},
        {"ABxABAByAB", "AB", {"x", "y"}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        CAPTURE(c.delimiter);
        CHECK(SplitString(c.text, c.delimiter) == c.expected);
    }
}

TEST_CASE("the block text runs to the first zero byte and never past the bytes read") {
    // doctest runs the case again from the top for each SUBCASE, so each one starts from a fresh
    // all-zero buffer.
    std::vector<uint8_t> buffer(kLaunchBlockReadSize, 0);
    SUBCASE("nothing appended: all zero") { CHECK(LaunchBlockText(buffer.data(), buffer.size()).empty()); }
    SUBCASE("exactly 255 bytes then a zero byte are read whole") {
        std::fill(buffer.begin(), buffer.begin() + kLaunchBlockMaxText, uint8_t{'x'});
        CHECK(LaunchBlockText(buffer.data(), buffer.size()) == std::string(kLaunchBlockMaxText, 'x'));
    }
    SUBCASE("the text stops at the first zero even when more text follows") {
        const char bytes[] = "a|b\0c|d";
        // sizeof bytes includes the literal's own terminator, so both zero bytes reach the buffer.
        std::copy(bytes, bytes + sizeof bytes, buffer.begin());
        CHECK(LaunchBlockText(buffer.data(), buffer.size()) == "a|b");
    }
    SUBCASE("no zero byte at all: the text is what was read, and nothing beyond") {
        // The vector is exactly 256 bytes, so a read past it shows under ASan.
        std::fill(buffer.begin(), buffer.end(), uint8_t{'y'});
        // All 256 bytes come back, one more than kLaunchBlockMaxText, so the result is bounded
        // only by the size passed in, never by a terminator.
        CHECK(LaunchBlockText(buffer.data(), buffer.size()) == std::string(kLaunchBlockReadSize, 'y'));
    }
    SUBCASE("bytes of 0x80 and above stay as they are") {
        const uint8_t bytes[] = {0xE4, 0xB8, 0xAD, '|', 0xFF};
        std::copy(bytes, bytes + sizeof bytes, buffer.begin());
        // The bytes are copied without any decoding or replacement.
        CHECK(LaunchBlockText(buffer.data(), buffer.size()) == "\xE4\xB8\xAD|\xFF");
    }
}

// A text with no | leaves the field untouched. Otherwise the fields are the non-empty pieces from
// SplitString, so a leading, trailing or doubled | shifts no index, and pieces past field 1 are
// ignored.
TEST_CASE("the fields that the login page frame and the service button take") {
    const std::string none = "<none>";
    struct Case {
        const char* text;
        std::string field0;
        std::string field1;
    };
    const Case cases[] = {
        {"", none, none},                                                   // nothing appended
        {"|http://login", "http://login", none},                            // "|" then an address
        {"http://login|", "http://login", none},                            // an address then "|"
        {"http://login||http://help", "http://login", "http://help"},       // two "|"
        {"http://login", none, none},                                       // no "|": nothing is used
        {"http://login|http://help|http://third", "http://login", "http://help"},
        {"|", none, none},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        std::string field = none;
        // The output is written only when the field exists, so the none sentinel shows that a
        // field was left alone.
        SelectLaunchField(c.text, kLoginPageField, field);
        CHECK(field == c.field0);
        field = none;
        SelectLaunchField(c.text, kCustomerServiceField, field);
        CHECK(field == c.field1);
    }
}

TEST_CASE("a block followed by other data without a zero byte takes that data into its last field") {
    std::vector<uint8_t> buffer(kLaunchBlockReadSize, 0);
    const char bytes[] = "http://login|http://help" "\x01\x02trailer";
    // The literal's terminator is left out, so the buffer's zero fill is what ends the text after
    // trailer.
    std::copy(bytes, bytes + sizeof bytes - 1, buffer.begin());
    std::string field;
    REQUIRE(SelectLaunchField(LaunchBlockText(buffer.data(), buffer.size()), kCustomerServiceField, field));
    // The control bytes and trailer end up inside the last field, because only | and a zero byte
    // split the text.
    CHECK(field == "http://help\x01\x02trailer");
}
