#include <doctest/doctest.h>

#include <string>

#include "toolkit/core/markup.h"
#include "toolkit/core/text_encoding.h"

namespace {

// Loads a UTF-8 text; the document stays valid while `doc` lives.
bool Load(CMarkup& doc, const std::string& text) { return doc.LoadFromString(text); }

std::wstring Name(const CMarkupNode& node) { return node.GetName(); }

}  // namespace

TEST_CASE("texts that break the dialect load as nothing") {
    struct Case {
        const char* text;
        MarkupStatus status;
    };
    const Case cases[] = {
        {"", MarkupStatus::ExpectedStartTag},
        {"   <?xml version=\"1.0\"?>  <!-- only a comment -->", MarkupStatus::ExpectedStartTag},
        {"text<r/>", MarkupStatus::ExpectedStartTag},
        {"<r>", MarkupStatus::Ok},  // control: the root may stay open at the end
        {"<", MarkupStatus::ExpectedStartTag},
        {"<>", MarkupStatus::ExpectedStartTag},
        {"<r", MarkupStatus::NameRunsToEnd},
        {"<r a", MarkupStatus::NameRunsToEnd},
        {"<r a>", MarkupStatus::ExpectedEquals},
        {"<r a b=\"1\">", MarkupStatus::ExpectedEquals},
        {"<r a='1'/>", MarkupStatus::ExpectedQuote},
        {"<r a=1/>", MarkupStatus::ExpectedQuote},
        {"<r a=\"1/>", MarkupStatus::UnterminatedValue},
        {"<r a=\"1\"", MarkupStatus::BadTagEnd},
        {"<r a=\"1\" / >", MarkupStatus::BadTagEnd},
        {"<r-x/>", MarkupStatus::BadTagEnd},       // "-" is not part of a name
        {"<r.x></r.x>", MarkupStatus::BadTagEnd},  // nor is "."
        {"<r></x>", MarkupStatus::EndTagMismatch},
        {"<r></r", MarkupStatus::EndTagMismatch},
        {"<r></rr>", MarkupStatus::EndTagMismatch},
        {"<r>< /r>", MarkupStatus::ExpectedStartTag},  // nothing may stand between "<" and "/"
        {"<r><a/></r>", MarkupStatus::EndTagMismatch},  // "/>" right after the name leaves <a> open
        {"<r><a><b /></a>junk</r>", MarkupStatus::ExpectedStartTag},
        {"<r><a>x</a>", MarkupStatus::Ok},                // root open, children complete
        {"<r><a>x", MarkupStatus::Ok},                    // inside the text of a childless child of the root
        {"<r><a><b></b>", MarkupStatus::UnexpectedEnd},   // that child has a child
        {"<r><a><b>x", MarkupStatus::UnexpectedEnd},      // a grandchild is open
        {"<r><!-- never closed", MarkupStatus::UnterminatedMarkup},
        {"<?xml never closed <r/>", MarkupStatus::UnterminatedMarkup},
        {"<r/><x", MarkupStatus::NameRunsToEnd},         // later top-level elements are parsed too
        {"<rr></r>", MarkupStatus::EndTagMismatch},      // the end tag's name is a prefix of the start tag's
        {"<r></r x>", MarkupStatus::EndTagMismatch},
        {"< r></ r >", MarkupStatus::Ok},                 // control: blanks around the names
        {"<r/><?x ?", MarkupStatus::UnterminatedMarkup},  // the text ends after the "?" of a would-be "?>"
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        CAPTURE(text);
        CMarkup doc;
        const bool loaded = Load(doc, c.text);
        CHECK(loaded == (c.status == MarkupStatus::Ok));
        CHECK(doc.IsValid() == loaded);
        CHECK(doc.GetLastResult().status == c.status);
        if (!loaded) CHECK_FALSE(doc.GetRoot().IsValid());
    }
}

TEST_CASE("a failed read reports where it stopped, in characters of the converted text") {
    struct Case {
        const char* text;
        MarkupStatus status;
        size_t offset;
    };
    const Case cases[] = {
        {"<r a>", MarkupStatus::ExpectedEquals, 4},
        {"<r a = 1/>", MarkupStatus::ExpectedQuote, 7},
        {"<r a=\"1/>", MarkupStatus::UnterminatedValue, 9},
        {"<r x=\"1\" / >", MarkupStatus::BadTagEnd, 9},
        {"<rr></r>", MarkupStatus::EndTagMismatch, 7},   // after the end tag's name
        {"<r></rr>", MarkupStatus::EndTagMismatch, 7},
        {"<r a=\"&amp;&lt;\"></r", MarkupStatus::EndTagMismatch, 20},  // decoded references keep their length
        {"<设置 名=\"值\"></设置x>", MarkupStatus::EndTagMismatch, 15},   // one character per ideograph
        {"<r><a><b>x", MarkupStatus::UnexpectedEnd, 10},
        {"<r>x</r>junk", MarkupStatus::ExpectedStartTag, 8},
        {"<r><!-- never closed", MarkupStatus::UnterminatedMarkup, 20},
        {"< r></ r >", MarkupStatus::Ok, 10},             // a complete read stops at the end
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        CAPTURE(text);
        CMarkup doc;
        Load(doc, text);
        CHECK(doc.GetLastResult().status == c.status);
        CHECK(doc.GetLastResult().offset == c.offset);
    }
}

TEST_CASE("an element's text ends where the markup after it starts, with its references decoded") {
    struct Case {
        const char* text;
        bool ofChild;            // the text of the root's first child rather than of the root
        const wchar_t* expected;
    };
    // Each text shrinks by its reference, so its end falls before the "<" after it.
    const Case cases[] = {
        {"<r>a&amp;b<x /></r>", false, L"a&b"},         // a child follows
        {"<r><a>a&lt;b</a></r>", true, L"a<b"},         // the end tag follows
        {"<r>a&gt;b<!-- c --><x /></r>", false, L"a>b"},  // a comment follows
        {"<r>a&quot;b<?pi?><x /></r>", false, L"a\"b"},   // a declaration follows
        {"<r><a>a&apos;b", true, L"a'b"},               // the whole text ends
        {"<r>a&amp;", false, L"a&"},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        CAPTURE(text);
        CMarkup doc;
        REQUIRE(Load(doc, text));
        const CMarkupNode node = c.ofChild ? doc.GetRoot().GetChild() : doc.GetRoot();
        CHECK(std::wstring(node.GetValue()) == c.expected);
        if (!c.ofChild && doc.GetRoot().HasChildren()) CHECK(Name(doc.GetRoot().GetChild()) == L"x");
    }
}

TEST_CASE("UTF-8 converts the same wherever it falls in the text, and a zero byte still ends it") {
    // Well-formed and malformed sequences, each after ASCII runs of every
    // length across a few sixteen-byte steps, read by one reused document.
    const std::string sequences[] = {
        "\xE6\x96\xB0\xE5\xAE\x8B",  // two ideographs
        "\xF0\x9F\x98\x80",          // outside the basic plane
        "\xC3\xA9t\xC3\xA9",          // ASCII between sequences
        "\xE6\x96x",                  // cut short by an ASCII byte
        "\x80\xBF",                    // stray continuation bytes
        "\xC0\xAF\xED\xA0\x80",        // an overlong form and an encoded surrogate
        "\xE6\x96",                    // cut short by the closing quote or "<"
    };
    CMarkup doc;
    for (const std::string& sequence : sequences) {
        for (size_t run = 0; run <= 40; ++run) {
            const std::string value = std::string(run, 'v') + sequence;
            CAPTURE(value);
            REQUIRE(Load(doc, "<r a=\"" + value + "\">" + value + "</r>"));
            const std::wstring expected = Utf8ToWide(value);
            CHECK(std::wstring(doc.GetRoot().GetAttributeValue(L"a")) == expected);
            CHECK(std::wstring(doc.GetRoot().GetValue()) == expected);
        }
    }
    for (size_t run = 0; run <= 40; ++run) {
        const std::string value(run, 'v');
        CAPTURE(run);
        REQUIRE(Load(doc, "<r a=\"" + value + "\"/>" + std::string(1, '\0') + "<<<garbage"));
        CHECK(std::wstring(doc.GetRoot().GetAttributeValue(L"a")) == Utf8ToWide(value));
        // Cut inside a value, the value runs to the end.
        CHECK_FALSE(Load(doc, "<r a=\"" + value + std::string(1, '\0') + "\"/>"));
        CHECK(doc.GetLastResult().status == MarkupStatus::UnterminatedValue);
    }
}

TEST_CASE("a declaration or comment ends at its first closing pair") {
    struct Case {
        const char* text;
        MarkupStatus status;
        const wchar_t* firstChild;   // of the root, "" for none
    };
    const Case cases[] = {
        {"<?pi a?b ?c ?><r/>", MarkupStatus::Ok, L""},
        {"<r><!-- a - b -- c - --><a /></r>", MarkupStatus::Ok, L"a"},
        {"<r><!--x->-><a /></r>", MarkupStatus::ExpectedStartTag, L""},  // "->" is left over after the comment
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        CAPTURE(text);
        CMarkup doc;
        Load(doc, text);
        CHECK(doc.GetLastResult().status == c.status);
        if (c.status != MarkupStatus::Ok) continue;
        CHECK(Name(doc.GetRoot()) == L"r");
        CHECK(Name(doc.GetRoot().GetChild()) == c.firstChild);
    }
}

TEST_CASE("declarations and comments stand wherever an element may") {
    CMarkup doc;
    REQUIRE(Load(doc,
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n< !DOCTYPE runs to the first arrow ->\r\n"
                 "<root>< ?pi?><a /><!- short comment -><b x=\"1\" /><!--x--></root>\r\n<!-- after -->"));
    CMarkupNode root = doc.GetRoot();
    CHECK(Name(root) == L"root");
    CHECK(Name(root.GetChild()) == L"a");
    CHECK(Name(root.GetChild().GetSibling()) == L"b");
    CHECK_FALSE(root.GetChild().GetSibling().GetSibling().IsValid());
}

TEST_CASE("an empty element needs white space or an attribute before \"/>\"") {
    CMarkup doc;
    REQUIRE(Load(doc, "<r><a/>text</a><b /><c v=\"1\"/></r>"));
    CMarkupNode a = doc.GetRoot().GetChild();
    CHECK(Name(a) == L"a");
    CHECK(std::wstring(a.GetValue()) == L"text");
    CHECK(Name(a.GetSibling()) == L"b");
    CHECK(Name(a.GetSibling().GetSibling()) == L"c");
}

TEST_CASE("attributes: spacing, lookup by name and by position, the first 64 only") {
    CMarkup doc;
    REQUIRE(Load(doc, "<r a = \"1\"b=\"2\"\ta=\"3\" empty=\"\"/>"));
    CMarkupNode r = doc.GetRoot();
    CHECK(r.GetAttributeCount() == 4);
    CHECK(std::wstring(r.GetAttributeName(1)) == L"b");
    CHECK(std::wstring(r.GetAttributeValue(1)) == L"2");
    CHECK(std::wstring(r.GetAttributeValue(L"a")) == L"1");   // the first of that name
    CHECK(std::wstring(r.GetAttributeValue(L"empty")).empty());
    CHECK(r.HasAttribute(L"empty"));
    CHECK_FALSE(r.HasAttribute(L"A"));                         // names are case-sensitive
    CHECK(std::wstring(r.GetAttributeName(4)).empty());
    CHECK(std::wstring(r.GetAttributeValue(-1)).empty());

    std::string many = "<r";
    for (int i = 0; i < 70; ++i) many += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    many += "/>";
    CMarkup big;
    REQUIRE(Load(big, many));
    CHECK(big.GetRoot().GetAttributeCount() == 64);
    CHECK(std::wstring(big.GetRoot().GetAttributeValue(L"a63")) == L"63");
    CHECK_FALSE(big.GetRoot().HasAttribute(L"a64"));
}

TEST_CASE("references: the five named ones are decoded, everything else stays") {
    struct Case {
        const char* value;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"a&amp;b", L"a&b"},
        {"&lt;&gt;&quot;&apos;", L"<>\"'"},
        {"file=&apos;x.png&apos;", L"file='x.png'"},
        {"&#65;&#x41;", L"&#65;&#x41;"},
        {"a & b &amp", L"a & b &amp"},
        {"&amp;amp;", L"&amp;"},
        {" \t two  spaces\r\n", L" \t two  spaces\r\n"},  // white space stays as written
    };
    for (const Case& c : cases) {
        const std::string value = c.value;
        CAPTURE(value);
        CMarkup doc;
        REQUIRE(Load(doc, std::string("<r v=\"") + c.value + "\">" + c.value + "</r>"));
        CHECK(std::wstring(doc.GetRoot().GetAttributeValue(L"v")) == c.expected);
        CHECK(std::wstring(doc.GetRoot().GetValue()) == c.expected);
    }
}

TEST_CASE("the text of an element ends at its first child") {
    CMarkup doc;
    REQUIRE(Load(doc, "<r>\n  hello <a>inner</a>\n  <!-- c -->\n</r>"));
    CHECK(std::wstring(doc.GetRoot().GetValue()) == L"\n  hello ");
    CHECK(std::wstring(doc.GetRoot().GetChild().GetValue()) == L"inner");
}

TEST_CASE("encoding: UTF-8 with or without byte-order mark, names of any script, zero ends the text") {
    const std::string body = "<设置 名字=\"新宋体\">文本</设置>";
    for (const std::string& text : {body, "\xEF\xBB\xBF" + body}) {
        CMarkup doc;
        REQUIRE(Load(doc, text));
        CHECK(std::wstring(doc.GetRoot().GetName()) == L"设置");
        CHECK(std::wstring(doc.GetRoot().GetAttributeValue(L"名字")) == L"新宋体");
        CHECK(std::wstring(doc.GetRoot().GetValue()) == L"文本");
    }
    CMarkup cut;
    REQUIRE(Load(cut, std::string("<r a=\"1\"/>\0<<<garbage", 20)));
    CHECK(std::wstring(cut.GetRoot().GetAttributeValue(L"a")) == L"1");

    CMarkup other;
    CHECK_FALSE(other.LoadFromMem(reinterpret_cast<const uint8_t*>("<r/>"), 4, 1));
}

TEST_CASE("a missing node answers safely") {
    CMarkup doc;
    CMarkupNode none = doc.GetRoot();
    CHECK_FALSE(none.IsValid());
    CHECK(std::wstring(none.GetName()).empty());
    CHECK(std::wstring(none.GetValue()).empty());
    CHECK(std::wstring(none.GetAttributeValue(0)).empty());
    CHECK_FALSE(none.GetChild().GetSibling().GetParent().IsValid());
    CHECK(none.GetAttributeCount() == 0);
}

TEST_CASE("further top-level elements are parsed but the root is the first") {
    CMarkup doc;
    REQUIRE(Load(doc, "<first /><second><x /></second>"));
    CHECK(Name(doc.GetRoot()) == L"first");
    CHECK_FALSE(doc.GetRoot().GetChild().IsValid());
}

TEST_CASE("deep nesting does not exhaust the stack") {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "<a>";
    for (int i = 0; i < 200000; ++i) text += "</a>";
    CMarkup doc;
    CHECK(Load(doc, text));
    CMarkupNode node = doc.GetRoot();
    int depth = 0;
    while (node.IsValid()) { node = node.GetChild(); ++depth; }
    CHECK(depth == 200000);
}
