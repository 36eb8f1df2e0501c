// CMarkup: the toolkit's XML reader. It reads the small XML dialect that the
// settings text and every layout are written in: UTF-8 in, wide strings out,
// double-quoted attributes, the five named references, declarations and
// comments skipped. A text that breaks the dialect loads as nothing at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// White space of the markup dialect, and of the texts written in its
// attribute values: every character from U+0001 to U+0020.
inline bool IsBlank(wchar_t c) { return static_cast<uint32_t>(c) - 1 < 0x20; }

enum class MarkupStatus {
    Ok,                   // a document is held
    NoDocument,           // nothing has been loaded
    BadEncoding,          // an encoding other than UTF-8 was asked for
    ExpectedStartTag,     // where an element had to start, something else stands
    NameRunsToEnd,        // an element or attribute name runs to the end of the text
    ExpectedEquals,       // an attribute name is not followed by "="
    ExpectedQuote,        // an attribute value is not opened by a double quote
    UnterminatedValue,    // an attribute value runs to the end of the text
    BadTagEnd,            // a start tag is closed by neither ">" nor "/>"
    EndTagMismatch,       // an end tag names another element or is not closed by ">"
    UnexpectedEnd,        // the text ends while an element is still open
    UnterminatedMarkup,   // a declaration or comment runs to the end of the text
};

struct MarkupResult {
    MarkupStatus status = MarkupStatus::NoDocument;
    size_t offset = 0;    // position in the converted wide text where reading stopped
    const char* Description() const;
};

class CMarkup;

// A handle to one element. A handle that names no element is valid to call:
// it answers with empty texts, zero counts and further invalid handles.
class CMarkupNode {
public:
    CMarkupNode() = default;

    bool IsValid() const { return m_owner != nullptr; }
    CMarkupNode GetParent() const;
    CMarkupNode GetSibling() const;
    CMarkupNode GetChild() const;
    CMarkupNode GetChild(const wchar_t* name) const;
    bool HasChildren() const { return GetChild().IsValid(); }
    bool HasSiblings() const { return GetSibling().IsValid(); }

    const wchar_t* GetName() const;
    const wchar_t* GetValue() const;   // the element's text

    // Only the first 64 attributes of an element can be looked up.
    static constexpr int kMaxAttributes = 64;
    bool HasAttributes() const { return GetAttributeCount() > 0; }
    int GetAttributeCount() const;
    const wchar_t* GetAttributeName(int index) const;    // "" when out of range
    const wchar_t* GetAttributeValue(int index) const;   // "" when out of range
    bool HasAttribute(const wchar_t* name) const;
    const wchar_t* GetAttributeValue(const wchar_t* name) const;  // first of that name, "" when absent

private:
    friend class CMarkup;
    CMarkupNode(const CMarkup* owner, uint32_t index) : m_owner(owner), m_index(index) {}
    const CMarkup* m_owner = nullptr;
    uint32_t m_index = 0;
};

class CMarkup {
public:
    CMarkup() = default;
    CMarkup(const CMarkup&) = delete;
    CMarkup& operator=(const CMarkup&) = delete;

    // Parses UTF-8 bytes (encoding 0). Any earlier document is dropped first.
    // Returns whether a document is now held.
    bool LoadFromMem(const uint8_t* bytes, size_t size, int encoding = 0);
    bool LoadFromString(const std::string& utf8) {
        return LoadFromMem(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), 0);
    }
    void Release();
    bool IsValid() const { return !m_elements.empty(); }
    CMarkupNode GetRoot() const;   // the first top-level element
    const MarkupResult& GetLastResult() const { return m_result; }

private:
    friend class CMarkupNode;
    struct Element {
        uint32_t name = 0;       // offsets into m_text of zero-terminated texts
        uint32_t value = 0;
        uint32_t parent = kNone;
        uint32_t child = kNone;
        uint32_t sibling = kNone;
        uint32_t firstAttribute = 0;
        uint32_t attributeCount = 0;   // stored attributes, at most kMaxAttributes
    };
    struct Attribute {
        uint32_t name = 0;
        uint32_t value = 0;
    };
    // An element whose content the parser is reading.
    struct OpenElement {
        uint32_t element;
        uint32_t lastChild;
        uint32_t nameLength;
    };
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    class Parser;

    // The converted text, ending with the zero that serves as the shared empty
    // text. The buffer only grows, and is not cleared: every character in use
    // is written by the conversion.
    std::unique_ptr<wchar_t[]> m_text;
    size_t m_textCapacity = 0;
    size_t m_textLength = 0;
    std::vector<Element> m_elements;
    std::vector<Attribute> m_attributes;
    // The parser's scratch list, kept for its room.
    std::vector<OpenElement> m_openElements;
    MarkupResult m_result;
};
