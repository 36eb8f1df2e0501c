#include "toolkit/core/markup.h"

#include <cwctype>
#include <cwchar>

#include "toolkit/core/text_encoding.h"

namespace {

const wchar_t kEmpty[] = L"";

// Classes of the ASCII characters, looked up instead of compared one by one.
enum : uint8_t { kBlank = 1, kName = 2, kEndsValue = 4, kEndsText = 8 };

struct CharClasses {
    uint8_t of[128] = {};
    constexpr CharClasses() {
        // White space is every character from U+0001 to U+0020.
        for (int c = 1; c <= 0x20; ++c) of[c] = kBlank;
        for (int c = 'a'; c <= 'z'; ++c) of[c] = kName;
        for (int c = 'A'; c <= 'Z'; ++c) of[c] = kName;
        for (int c = '0'; c <= '9'; ++c) of[c] = kName;
        of[static_cast<int>('_')] = kName;
        of[static_cast<int>(':')] = kName;
        // Where a run of attribute value or element text pauses: its end, a
        // reference, or the end of the whole text.
        of[static_cast<int>('"')] |= kEndsValue;
        of[static_cast<int>('<')] |= kEndsText;
        of[static_cast<int>('&')] |= kEndsValue | kEndsText;
        of[0] |= kEndsValue | kEndsText;
    }
};
constexpr CharClasses kClasses;

inline bool IsAscii(wchar_t c) { return static_cast<uint32_t>(c) < 0x80; }

inline bool IsBlank(wchar_t c) { return IsAscii(c) && (kClasses.of[c] & kBlank) != 0; }

inline bool HasClass(wchar_t c, uint8_t classes) {
    return IsAscii(c) && (kClasses.of[c] & classes) != 0;
}

// Letters and digits of any script count, by the C library's classification.
inline bool IsNameChar(wchar_t c) {
    if (IsAscii(c)) return (kClasses.of[c] & kName) != 0;
    return std::iswalnum(static_cast<wint_t>(c)) != 0;
}

struct Reference {
    const wchar_t* name;   // without the ampersand
    size_t length;         // including the semicolon
    wchar_t character;
};

const Reference kAmp = {L"amp;", 4, L'&'};
const Reference kLt = {L"lt;", 3, L'<'};
const Reference kGt = {L"gt;", 3, L'>'};
const Reference kQuot = {L"quot;", 5, L'"'};
const Reference kApos = {L"apos;", 5, L'\''};

}  // namespace

const char* MarkupResult::Description() const {
    switch (status) {
        case MarkupStatus::Ok: return "No error";
        case MarkupStatus::NoDocument: return "No document loaded";
        case MarkupStatus::BadEncoding: return "Only UTF-8 text can be read";
        case MarkupStatus::ExpectedStartTag: return "Expected the start of an element";
        case MarkupStatus::NameRunsToEnd: return "A name runs to the end of the text";
        case MarkupStatus::ExpectedEquals: return "Expected '=' after an attribute name";
        case MarkupStatus::ExpectedQuote: return "Expected '\"' to open an attribute value";
        case MarkupStatus::UnterminatedValue: return "An attribute value runs to the end of the text";
        case MarkupStatus::BadTagEnd: return "A start tag is closed by neither '>' nor '/>'";
        case MarkupStatus::EndTagMismatch: return "An end tag does not match its start tag";
        case MarkupStatus::UnexpectedEnd: return "The text ends inside an open element";
        case MarkupStatus::UnterminatedMarkup: return "A declaration or comment runs to the end of the text";
    }
    return "Unknown error";
}

// Parses the wide text in m_text in place. Names, values and texts stay where
// they are; references shrink them in place. Their terminating zeros are
// written only after the whole text has parsed, because each terminator
// lands on a syntax character that the parser still needs to read.
class CMarkup::Parser {
public:
    explicit Parser(CMarkup& doc)
        : m_doc(doc), m_text(doc.m_text.get()), m_end(doc.m_textLength - 1), m_terminators(doc.m_terminators) {
        m_terminators.clear();
    }

    MarkupResult Run() {
        MarkupResult result;
        result.status = ParseDocument();
        result.offset = m_pos;
        if (result.status == MarkupStatus::Ok) {
            for (uint32_t at : m_terminators) m_text[at] = L'\0';
        }
        return result;
    }

private:
    using Open = CMarkup::OpenElement;

    // The text holds no zero character before m_end, and a zero stands at
    // m_end: scanning loops stop there without a separate bounds check.
    bool AtEnd() const { return m_pos >= m_end; }
    wchar_t Current() const { return m_text[m_pos]; }
    wchar_t At(size_t pos) const { return pos < m_end ? m_text[pos] : L'\0'; }
    void SkipBlanks() { while (IsBlank(m_text[m_pos])) ++m_pos; }

    // At "<": where the next non-blank character after it is "?" or "!",
    // skips the declaration or comment and returns true.
    bool SkipMarkup(MarkupStatus& error) {
        size_t look = m_pos + 1;
        while (look < m_end && IsBlank(m_text[look])) ++look;
        const wchar_t kind = At(look);
        if (kind != L'?' && kind != L'!') return false;
        const wchar_t* close = kind == L'?' ? L"?>" : L"->";
        for (size_t i = look + 1; i + 1 < m_end; ++i) {
            if (m_text[i] == close[0] && m_text[i + 1] == close[1]) {
                m_pos = i + 2;
                return true;
            }
        }
        m_pos = m_end;
        error = MarkupStatus::UnterminatedMarkup;
        return true;
    }

    uint32_t ReadName() {
        const wchar_t* p = m_text + m_pos;
        for (;;) {
            if (!IsNameChar(p[0])) break;
            if (!IsNameChar(p[1])) { p += 1; break; }
            if (!IsNameChar(p[2])) { p += 2; break; }
            if (!IsNameChar(p[3])) { p += 3; break; }
            p += 4;
        }
        const size_t start = m_pos;
        m_pos = static_cast<size_t>(p - m_text);
        return static_cast<uint32_t>(m_pos - start);
    }

    // Decodes references from m_pos up to the first `stop` character (or the
    // end), shifting the text left in place. Returns the decoded length.
    // `stop` is the double quote of a value or the "<" after a text.
    uint32_t ReadText(wchar_t stop) {
        const uint8_t ends = stop == L'"' ? kEndsValue : kEndsText;
        const size_t start = m_pos;
        // Most texts hold no reference: find the end without copying.
        SkipTextRun(ends);
        size_t write = m_pos;
        // From the first reference on, runs between references move left.
        while (m_text[m_pos] == L'&') {
            const Reference* match = MatchReference(m_pos + 1);
            m_text[write++] = match != nullptr ? match->character : L'&';
            m_pos += match != nullptr ? 1 + match->length : 1;
            const size_t run = m_pos;
            SkipTextRun(ends);
            std::wmemmove(m_text + write, m_text + run, m_pos - run);
            write += m_pos - run;
        }
        return static_cast<uint32_t>(write - start);
    }

    // Moves past text up to a character of the `ends` class: the run's own
    // end, an ampersand or the end of the whole text. Unrolled, since texts
    // and values make up most of a layout.
    void SkipTextRun(uint8_t ends) {
        const wchar_t* p = m_text + m_pos;
        for (;;) {
            if (HasClass(p[0], ends)) break;
            if (HasClass(p[1], ends)) { p += 1; break; }
            if (HasClass(p[2], ends)) { p += 2; break; }
            if (HasClass(p[3], ends)) { p += 3; break; }
            p += 4;
        }
        m_pos = static_cast<size_t>(p - m_text);
    }

    // The named reference starting at `at` (just after the ampersand), or null.
    const Reference* MatchReference(size_t at) const {
        const Reference* candidate = nullptr;
        switch (m_text[at]) {
            case L'a': candidate = m_text[at + 1] == L'm' ? &kAmp : &kApos; break;
            case L'l': candidate = &kLt; break;
            case L'g': candidate = &kGt; break;
            case L'q': candidate = &kQuot; break;
            default: return nullptr;
        }
        // The zero at m_end stops the comparison before it can run past the text.
        for (size_t i = 1; i < candidate->length; ++i) {
            if (m_text[at + i] != candidate->name[i]) return nullptr;
        }
        return candidate;
    }

    void Terminate(uint32_t start, uint32_t length) { m_terminators.push_back(start + length); }

    MarkupStatus ParseDocument() {
        uint32_t lastTopLevel = kNone;
        for (;;) {
            SkipBlanks();
            if (AtEnd()) break;
            if (Current() != L'<') return MarkupStatus::ExpectedStartTag;
            MarkupStatus error = MarkupStatus::Ok;
            if (SkipMarkup(error)) {
                if (error != MarkupStatus::Ok) return error;
                continue;
            }
            const uint32_t before = static_cast<uint32_t>(m_doc.m_elements.size());
            MarkupStatus status = ParseElementTree(lastTopLevel);
            if (status != MarkupStatus::Ok) return status;
            lastTopLevel = before;
        }
        return m_doc.m_elements.empty() ? MarkupStatus::ExpectedStartTag : MarkupStatus::Ok;
    }

    // Parses one top-level element and everything inside it, iteratively so
    // that deep nesting cannot exhaust the stack.
    MarkupStatus ParseElementTree(uint32_t previousTopLevel) {
        std::vector<Open>& stack = m_doc.m_openElements;
        stack.clear();
        bool selfClosed = false;
        MarkupStatus status = ParseStartTag(kNone, previousTopLevel, selfClosed, stack);
        if (status != MarkupStatus::Ok) return status;
        if (selfClosed) return MarkupStatus::Ok;
        ReadElementText(stack.back());

        while (!stack.empty()) {
            SkipBlanks();
            if (AtEnd()) return EndInsideElement(stack);
            if (Current() != L'<') return MarkupStatus::ExpectedStartTag;
            if (At(m_pos + 1) == L'/') {
                status = ParseEndTag(stack.back());
                if (status != MarkupStatus::Ok) return status;
                stack.pop_back();
                continue;
            }
            MarkupStatus error = MarkupStatus::Ok;
            if (SkipMarkup(error)) {
                if (error != MarkupStatus::Ok) return error;
                continue;
            }
            Open& parent = stack.back();
            const uint32_t index = static_cast<uint32_t>(m_doc.m_elements.size());
            const uint32_t parentIndex = parent.element;
            const uint32_t previousSibling = parent.lastChild;
            parent.lastChild = index;
            status = ParseStartTag(parentIndex, previousSibling, selfClosed, stack);
            if (status != MarkupStatus::Ok) return status;
            if (!selfClosed) ReadElementText(stack.back());
        }
        return MarkupStatus::Ok;
    }

    // The text may end while the root is open with all its children complete,
    // or inside the text of a childless direct child of the root.
    MarkupStatus EndInsideElement(const std::vector<Open>& stack) const {
        if (stack.size() == 1) return MarkupStatus::Ok;
        if (stack.size() == 2 && stack.back().lastChild == kNone) return MarkupStatus::Ok;
        return MarkupStatus::UnexpectedEnd;
    }

    // At "<" of a start tag. Creates the element, links it after
    // `previousSibling` (or as first child of `parent`) and reads its
    // attributes. An element with content is pushed on `stack`.
    MarkupStatus ParseStartTag(uint32_t parent, uint32_t previousSibling, bool& selfClosed, std::vector<Open>& stack) {
        ++m_pos;
        SkipBlanks();
        const uint32_t nameStart = static_cast<uint32_t>(m_pos);
        const uint32_t nameLength = ReadName();
        if (AtEnd()) return nameLength > 0 ? MarkupStatus::NameRunsToEnd : MarkupStatus::ExpectedStartTag;
        if (nameLength == 0) return MarkupStatus::ExpectedStartTag;

        const uint32_t index = static_cast<uint32_t>(m_doc.m_elements.size());
        Element element;
        element.name = nameStart;
        element.value = m_emptyIndex;
        element.parent = parent;
        element.firstAttribute = static_cast<uint32_t>(m_doc.m_attributes.size());
        m_doc.m_elements.push_back(element);
        Terminate(nameStart, nameLength);
        if (previousSibling != kNone) {
            m_doc.m_elements[previousSibling].sibling = index;
        } else if (parent != kNone) {
            m_doc.m_elements[parent].child = index;
        }

        selfClosed = false;
        // "/>" directly after the name is read as ">": the element is open.
        if (Current() == L'/' && At(m_pos + 1) == L'>') {
            m_pos += 2;
            stack.push_back({index, kNone, nameLength});
            return MarkupStatus::Ok;
        }
        for (;;) {
            SkipBlanks();
            if (AtEnd()) return MarkupStatus::BadTagEnd;
            const wchar_t c = Current();
            if (c == L'>') {
                ++m_pos;
                stack.push_back({index, kNone, nameLength});
                return MarkupStatus::Ok;
            }
            if (c == L'/') {
                if (At(m_pos + 1) != L'>') return MarkupStatus::BadTagEnd;
                m_pos += 2;
                selfClosed = true;
                return MarkupStatus::Ok;
            }
            if (!IsNameChar(c)) return MarkupStatus::BadTagEnd;
            MarkupStatus status = ParseAttribute(m_doc.m_elements[index]);
            if (status != MarkupStatus::Ok) return status;
        }
    }

    MarkupStatus ParseAttribute(Element& element) {
        const uint32_t nameStart = static_cast<uint32_t>(m_pos);
        const uint32_t nameLength = ReadName();
        if (AtEnd()) return MarkupStatus::NameRunsToEnd;
        SkipBlanks();
        if (Current() != L'=') return MarkupStatus::ExpectedEquals;
        ++m_pos;
        SkipBlanks();
        if (Current() != L'"') return MarkupStatus::ExpectedQuote;
        ++m_pos;
        const uint32_t valueStart = static_cast<uint32_t>(m_pos);
        const uint32_t valueLength = ReadText(L'"');
        if (AtEnd()) return MarkupStatus::UnterminatedValue;
        ++m_pos;
        // Attributes past the lookup limit are parsed but not kept.
        if (element.attributeCount < CMarkupNode::kMaxAttributes) {
            m_doc.m_attributes.push_back({nameStart, valueStart});
            ++element.attributeCount;
            Terminate(nameStart, nameLength);
            Terminate(valueStart, valueLength);
        }
        return MarkupStatus::Ok;
    }

    // The text of an element runs from its start tag to the first "<".
    void ReadElementText(const Open& open) {
        const uint32_t start = static_cast<uint32_t>(m_pos);
        const uint32_t length = ReadText(L'<');
        if (length > 0) {
            m_doc.m_elements[open.element].value = start;
            Terminate(start, length);
        }
    }

    // At "</".
    MarkupStatus ParseEndTag(const Open& open) {
        m_pos += 2;
        SkipBlanks();
        const size_t nameStart = m_pos;
        const uint32_t nameLength = ReadName();
        const Element& element = m_doc.m_elements[open.element];
        if (nameLength != open.nameLength ||
            std::wmemcmp(m_text + nameStart, m_text + element.name, nameLength) != 0) {
            return MarkupStatus::EndTagMismatch;
        }
        SkipBlanks();
        if (Current() != L'>') return MarkupStatus::EndTagMismatch;
        ++m_pos;
        return MarkupStatus::Ok;
    }

    CMarkup& m_doc;
    wchar_t* m_text;
    size_t m_end;   // the text proper ends here; m_text[m_end] is the shared empty text
    size_t m_pos = 0;
    uint32_t m_emptyIndex = static_cast<uint32_t>(m_end);
    std::vector<uint32_t>& m_terminators;   // kept by the document, so its room is reused
};

bool CMarkup::LoadFromMem(const uint8_t* bytes, size_t size, int encoding) {
    Release();
    if (encoding != 0) {
        m_result.status = MarkupStatus::BadEncoding;
        return false;
    }
    if (bytes == nullptr) size = 0;
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        bytes += 3;
        size -= 3;
    }
    if (size >= kNone / 2) {
        m_result.status = MarkupStatus::NoDocument;
        return false;
    }
    // No text has more wide characters than bytes; a zero character ends it.
    if (m_textCapacity < size + 1) {
        m_text.reset(new wchar_t[size + 1]);
        m_textCapacity = size + 1;
    }
    const size_t length = ConvertUtf8UntilZero(bytes, size, m_text.get());
    m_text[length] = L'\0';   // the shared empty text, one past the end
    m_textLength = length + 1;
    m_result = Parser(*this).Run();
    if (m_result.status != MarkupStatus::Ok) {
        const MarkupResult failed = m_result;
        Release();
        m_result = failed;
        return false;
    }
    return true;
}

void CMarkup::Release() {
    m_textLength = 0;
    m_elements.clear();
    m_attributes.clear();
    m_result = MarkupResult();
}

CMarkupNode CMarkup::GetRoot() const {
    return m_elements.empty() ? CMarkupNode() : CMarkupNode(this, 0);
}

CMarkupNode CMarkupNode::GetParent() const {
    if (!m_owner) return CMarkupNode();
    uint32_t parent = m_owner->m_elements[m_index].parent;
    return parent == CMarkup::kNone ? CMarkupNode() : CMarkupNode(m_owner, parent);
}

CMarkupNode CMarkupNode::GetSibling() const {
    if (!m_owner) return CMarkupNode();
    uint32_t sibling = m_owner->m_elements[m_index].sibling;
    return sibling == CMarkup::kNone ? CMarkupNode() : CMarkupNode(m_owner, sibling);
}

CMarkupNode CMarkupNode::GetChild() const {
    if (!m_owner) return CMarkupNode();
    uint32_t child = m_owner->m_elements[m_index].child;
    return child == CMarkup::kNone ? CMarkupNode() : CMarkupNode(m_owner, child);
}

CMarkupNode CMarkupNode::GetChild(const wchar_t* name) const {
    for (CMarkupNode child = GetChild(); child.IsValid(); child = child.GetSibling()) {
        if (std::wcscmp(child.GetName(), name ? name : kEmpty) == 0) return child;
    }
    return CMarkupNode();
}

const wchar_t* CMarkupNode::GetName() const {
    return m_owner ? m_owner->m_text.get() + m_owner->m_elements[m_index].name : kEmpty;
}

const wchar_t* CMarkupNode::GetValue() const {
    return m_owner ? m_owner->m_text.get() + m_owner->m_elements[m_index].value : kEmpty;
}

int CMarkupNode::GetAttributeCount() const {
    return m_owner ? static_cast<int>(m_owner->m_elements[m_index].attributeCount) : 0;
}

const wchar_t* CMarkupNode::GetAttributeName(int index) const {
    if (index < 0 || index >= GetAttributeCount()) return kEmpty;
    const auto& attribute = m_owner->m_attributes[m_owner->m_elements[m_index].firstAttribute + index];
    return m_owner->m_text.get() + attribute.name;
}

const wchar_t* CMarkupNode::GetAttributeValue(int index) const {
    if (index < 0 || index >= GetAttributeCount()) return kEmpty;
    const auto& attribute = m_owner->m_attributes[m_owner->m_elements[m_index].firstAttribute + index];
    return m_owner->m_text.get() + attribute.value;
}

bool CMarkupNode::HasAttribute(const wchar_t* name) const {
    const int count = GetAttributeCount();
    for (int i = 0; i < count; ++i) {
        if (std::wcscmp(GetAttributeName(i), name ? name : kEmpty) == 0) return true;
    }
    return false;
}

const wchar_t* CMarkupNode::GetAttributeValue(const wchar_t* name) const {
    const int count = GetAttributeCount();
    for (int i = 0; i < count; ++i) {
        if (std::wcscmp(GetAttributeName(i), name ? name : kEmpty) == 0) return GetAttributeValue(i);
    }
    return kEmpty;
}
